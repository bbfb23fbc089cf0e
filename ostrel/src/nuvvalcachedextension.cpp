/*
 * Deletes the decoded value with its entry; the extension itself stays.
 */
#include "nuvvalcachedextension.h"

#include "asnbase/nuvasnobject.h"

NUVValCachedExtension::~NUVValCachedExtension() { delete value; }
