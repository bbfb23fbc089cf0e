/*
 * Turns the latest entry of the thread's OpenSSL error queue into message text and empties the
 * queue, there and on scope exit.
 */
#include "nuvcptosslerrors.h"

#include <openssl/err.h>

NUVCPTOsslErrors::~NUVCPTOsslErrors() { ERR_clear_error(); }

NUVString NUVCPTOsslErrors::describe(const char* what) {
    NUVString text(what);
    unsigned long code = ERR_peek_last_error();
    if (code != 0) {
        char reason[256];
        ERR_error_string_n(code, reason, sizeof reason);
        text += ": ";
        text += reason;
    }
    ERR_clear_error();
    return text;
}
