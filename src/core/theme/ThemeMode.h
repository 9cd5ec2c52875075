#pragma once

#include "core/state/Providers.h"

namespace kiv {

enum class ThemeMode { Light, Dark };

// The user's light or dark choice. Held in memory only: every start begins light, and signing
// out does not reset it.
inline const state::StateProvider<ThemeMode> themeModeProvider{
    "themeMode", [](state::Ref&) { return ThemeMode::Light; }};

} // namespace kiv
