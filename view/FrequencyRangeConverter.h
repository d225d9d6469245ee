#pragma once

#include "shared/Types.h"
#include "tarn/core/controllers/LinkedParameterToRangeConverter.h"

namespace view
{
/** Follows the two frequency parameters, as the range in Hz that the processor makes of them. */
using FrequencyRangeConverter = tarn::candi::LinkedParameterToRangeConverter<shared::Types::LinkedFrequencyParams>;
} // namespace view
