// OBJECT IDENTIFIER, held both as contents octets and as its arcs.
#ifndef NUVASNOBJECTID_H
#define NUVASNOBJECTID_H

#include <string>
#include <vector>

#include "nuvasnprimitive.h"
#include "nuvasnsmallvector.h"

class NUVASNObjectID : public NUVASNPrimitive {
public:
    explicit NUVASNObjectID(NUVASNSecurityType security);

    int decode_value(NUVASNCBuffer& cursor, unsigned int length) override;
    int copy_from(const NUVASNObject& from) override;
    int get_value(const unsigned long*& arcs, unsigned int& count) const;
    int set_value(const unsigned long* arcs, unsigned int count);
    // Parses dotted text such as "2.5.29.15".
    int set_value(const char* dotted);
    // True when the identifier has exactly `count` arcs, equal to `arcs`.
    bool is_equal(const unsigned long* arcs, unsigned int count) const;
    const NUVASNSmallVector<unsigned long, 10>& arcs() const { return arcs_; }
    // Dotted text of the arcs.
    std::string to_string() const;
    int emptyi() override;
    void display(std::ostream& out) const override;
    const char* getRTTI() const override;

    // Orders by arcs, a shorter prefix first; 0 means equal.
    static int compare(const NUVASNObjectID& a, const NUVASNObjectID& b);

protected:
    bool accepts(const unsigned char* bytes, size_t n) const override;

private:
    // Fills arcs_ from content_; false when the contents are malformed.
    bool parse_arcs();
    NUVASNSmallVector<unsigned long, 10> arcs_;
};

#endif
