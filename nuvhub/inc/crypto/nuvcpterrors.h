// Codes of the NUVCPTException family raised by the host's cryptography.
#ifndef NUVCPTERRORS_H
#define NUVCPTERRORS_H

enum NUVCPTError : int {
    NUVCPT_ERR_KEY = 0x4E90001,        // a private key that cannot be read
    NUVCPT_ERR_ALGORITHM = 0x4E90002,  // an algorithm that is unknown or does not fit the key
    NUVCPT_ERR_SIGN = 0x4E90003,       // the cryptographic library failed to sign
    NUVCPT_ERR_RANDOM = 0x4E90004,     // no random bytes to be had
    NUVCPT_ERR_BASE64 = 0x4E90005,     // text that is not base64
    NUVCPT_ERR_DIGEST = 0x4E90006,     // the cryptographic library failed to digest
};

#endif
