#pragma once

/*  Float containers, and arithmetic on them that picks AVX, SSE or scalar code at run time. */

#include "lumio/Array.h"
#include "lumio/Functions.h"
#include "lumio/Reductions.h"
#include "lumio/Span.h"
#include "lumio/Vector.h"
