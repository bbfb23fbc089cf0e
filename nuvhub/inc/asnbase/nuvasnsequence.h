// SEQUENCE: members decoded and encoded in registration order.
#ifndef NUVASNSEQUENCE_H
#define NUVASNSEQUENCE_H

#include "nuvasncomposite.h"

class NUVASNSequence : public NUVASNComposite {
public:
    explicit NUVASNSequence(NUVASNSecurityType security, uint32_t tag = 16, uint8_t cls = NUVASN_CLASS_UNIVERSAL);

    int decode_value(NUVASNCBuffer& cursor, unsigned int length) override;
    int encode_value(NUVASNBuffer& out) const override;
    const char* getRTTI() const override;

private:
    // Decodes member `child` from the next element, or leaves it absent when
    // the next element is not its and it may be absent.
    int decode_member(NUVASNObject* child, NUVASNCBuffer& cursor);
};

#endif
