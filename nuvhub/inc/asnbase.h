// The host's ASN.1 object model and its templates.
#ifndef ASNBASE_H
#define ASNBASE_H

#include "asnbase/nuvasnany.h"
#include "asnbase/nuvasnbitstring.h"
#include "asnbase/nuvasnboolean.h"
#include "asnbase/nuvasncbuffer.h"
#include "asnbase/nuvasncharstring.h"
#include "asnbase/nuvasnchoice.h"
#include "asnbase/nuvasncomposite.h"
#include "asnbase/nuvasndirectorystring.h"
#include "asnbase/nuvasnenumerated.h"
#include "asnbase/nuvasnerrors.h"
#include "asnbase/nuvasnexplicit.h"
#include "asnbase/nuvasngeneralizedtime.h"
#include "asnbase/nuvasnheader.h"
#include "asnbase/nuvasnia5string.h"
#include "asnbase/nuvasnimplicit.h"
#include "asnbase/nuvasninteger.h"
#include "asnbase/nuvasnnull.h"
#include "asnbase/nuvasnobject.h"
#include "asnbase/nuvasnobjectid.h"
#include "asnbase/nuvasnoctetstring.h"
#include "asnbase/nuvasnorveltime.h"
#include "asnbase/nuvasnprimitive.h"
#include "asnbase/nuvasnsequence.h"
#include "asnbase/nuvasnsequenceof.h"
#include "asnbase/nuvasnutctime.h"
#include "asnbase/nuvasnversion.h"

#endif
