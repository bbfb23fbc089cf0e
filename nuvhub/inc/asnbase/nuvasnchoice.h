// CHOICE: alternatives registered in order; one of them is selected.
#ifndef NUVASNCHOICE_H
#define NUVASNCHOICE_H

#include "nuvasncomposite.h"

class NUVASNChoice : public NUVASNComposite {
public:
    explicit NUVASNChoice(NUVASNSecurityType security);

    int decode_value(NUVASNCBuffer& cursor, unsigned int length) override;
    int encode_value(NUVASNBuffer& out) const override;
    int check_valid(bool deep) override;
    int emptyi() override;
    bool is_polymorphic() const override;
    bool is_constructed() const override;
    bool is_encoding_valid() const override;
    bool is_valid() const override;
    int read(NUVASNCBuffer& cursor) override;
    int copy_from(const NUVASNObject& from) override;
    int write(NUVASNBuffer& out) const override;
    bool matches(uint8_t cls, bool constructed, uint32_t tag) const override;
    NUVASNCBuffer get_encoding() const override;
    const char* getRTTI() const override;

    // A CHOICE has no tag of its own; the value is kept only for callers that
    // need to remember one.
    virtual void set_tag_unchecked(uint32_t tag);

    // Index of the alternative present, or -1.
    int selected() const { return selected_; }
    // Chooses alternative i (or none with -1); returns 0x4E80005 when there is none.
    int select(int index);
    // The chosen alternative, or null; of a const CHOICE, only to be read.
    NUVASNObject* get_selected();
    const NUVASNObject* get_selected() const;

private:
    int selected_ = -1;
};

#endif
