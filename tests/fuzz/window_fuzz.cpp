// Any window-place file: the entries read keep their numbers within what a screen can hold, write back as they
// were read, and whatever they say, the window opens wholly on a display.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/window_memory.h"
#include "fuzz/fuzz_check.h"

// Reads arbitrary bytes as a window-place file, then checks the parsed entries, their round trip,
// and the opening place chosen from them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<RememberedPlace> places = parseWindowMemory(text);
    FUZZ_CHECK(places.size() <= kWindowMemoryMaxEntries);
    for (const RememberedPlace& p : places) {
        FUZZ_CHECK(p.window.width() > 0 && p.window.height() > 0 && p.display.width() > 0);
        FUZZ_CHECK(p.dpi > 0);
    }
    // Formatting and parsing again must keep every entry and all four compared fields.
    const std::vector<RememberedPlace> again = parseWindowMemory(formatWindowMemory(places));
    FUZZ_CHECK(again.size() == places.size());
    for (size_t i = 0; i < again.size(); ++i) {
        FUZZ_CHECK(again[i].display == places[i].display && again[i].window == places[i].window &&
                   again[i].dpi == places[i].dpi && again[i].maximized == places[i].maximized);
    }
    // Two fixed displays: a 96-dpi one at the origin whose work area is shorter than its bounds,
    // and a 144-dpi one starting at x 1920 with a negative top.
    const std::vector<Display> displays = {Display{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, true},
                                           Display{{1920, -200, 3200, 824}, {1920, -200, 3200, 824}, 144, false}};
    for (const ScreenPoint pointer : {ScreenPoint{10, 10}, ScreenPoint{2500, 0}}) {
        const OpeningPlace opening = openingPlace(displays, pointer, places);
        // The pointer picks the display: x 10 falls on the first and x 2500 on the second. The
        // window must open inside that display's work area whatever the file said.
        const ScreenRect& work = pointer.x < 1920 ? displays[0].work : displays[1].work;
        FUZZ_CHECK(opening.window.left >= work.left && opening.window.top >= work.top &&
                   opening.window.right <= work.right && opening.window.bottom <= work.bottom);
        FUZZ_CHECK(opening.window.width() > 0 && opening.window.height() > 0);
    }
    return 0;
}
