// One catalog, loaded once and shared by the read-only tests of this folder.
#pragma once

#include "catalog/tweak.h"

inline const TweakCatalog& loadedCatalog() {
    static const TweakCatalog catalog = [] {
        TweakCatalog c;
        c.load();
        return c;
    }();
    return catalog;
}

inline const Tweak& recordAt(size_t index) {
    return loadedCatalog().tweaks.at(index);
}
