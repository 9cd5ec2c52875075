/*
 * Discards a provider once apiSessionProvider reads empty. The listener holds container and
 * provider by reference, so both must outlive it.
 */
#include "features/reports/data/SessionReport.h"

namespace kiv {

void discardWhenSessionEnds(state::Ref& ref, const state::ProviderBase& provider) {
    state::ProviderContainer& container = ref.container();
    ref.listen(apiSessionProvider, [&container, &provider] {
        if (!container.read(apiSessionProvider))
            container.discard(provider);
    });
}

} // namespace kiv
