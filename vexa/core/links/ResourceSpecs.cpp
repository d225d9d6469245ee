#include "vexa/core/links/ResourceSpecs.h"

namespace vexa::auto_generated
{
ValueVariant defaultValueVariant (std::string_view resourceId)
{
    ValueVariant result;

    forEachResourceSpec (
        [&] (const auto& spec)
        {
            if (spec.id == resourceId)
                result = spec.getDefault();
        });

    return result;
}
} // namespace vexa::auto_generated
