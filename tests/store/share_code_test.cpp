// Share codes: what decodes, what does not, and that a code of ours always comes back as the same list.
#include <gtest/gtest.h>

#include "store/share_code.h"
#include "store/text_lines.h"

namespace {

using Ids = std::vector<std::string>;

}  // namespace

TEST(ShareCode, DecodesOnlyWellFormedCodesThatCarryAnId) {
    struct Case {
        const char* text;
        bool accepted;
        const char* name;
        Ids ids;
    };
    const Case cases[] = {
        {"qelset:shared:telemetry_allowtelemetry,diagtrack_service",
         true,
         "shared",
         {"telemetry_allowtelemetry", "diagtrack_service"}},
        {"QELSET:shared:a", false, "", {}},  // the prefix is case-sensitive
        {"qelse", false, "", {}},
        {"qelset:", false, "", {}},
        {"qelset:shared", false, "", {}},   // no second ":"
        {"qelset:shared:", false, "", {}},  // nothing after it
        {"qelset:shared:,,,", false, "", {}},
        {"qelset::a", true, "", {"a"}},  // an empty name is fine
        {"qelset:n:a,,b,", true, "n", {"a", "b"}},
        {"qelset:n:a:b", true, "n", {"a:b"}},  // a later ":" belongs to the ids
        // What scripts and mail put around a code and its ids goes; a name keeps its blanks.
        {"qelset: my rig :a, b", true, " my rig ", {"a", "b"}},
        {" \t qelset:n:menu_show_delay, game_mode_enable\r\n", true, "n", {"menu_show_delay", "game_mode_enable"}},
        {"qelset:n:a\r,\tb \r, \r ,c", true, "n", {"a", "b", "c"}},
        {"qelset:n:a\n,b\r\n,\n", true, "n", {"a", "b"}},  // a code broken over lines by a mail program
        {"qelset:n: , \t,\r", false, "", {}},              // blanks alone are no id
        {"qelset:n:a b", true, "n", {"a b"}},              // inside an id a blank stays, and names no tweak
        {"\r\nQELSET:n:a", false, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Preset out;
        ASSERT_EQ(decodeShareCode(c.text, out), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(out.name, c.name);
            EXPECT_EQ(out.ids, c.ids);
        }
    }
}

TEST(ShareCode, EncodingThenDecodingGivesTheListBack) {
    const Ids ids = {"telemetry_allowtelemetry", "game_mode", "telemetry_allowtelemetry", "x"};
    const std::string code = encodeShareCode("shared", ids);
    EXPECT_EQ(code, "qelset:shared:telemetry_allowtelemetry,game_mode,telemetry_allowtelemetry,x");
    Preset out;
    ASSERT_TRUE(decodeShareCode(code, out));
    EXPECT_EQ(out.name, "shared");
    EXPECT_EQ(out.ids, ids);

    // With nothing selected the code still comes out, and does not import.
    EXPECT_EQ(encodeShareCode("shared", {}), "qelset:shared:");
    EXPECT_FALSE(decodeShareCode(encodeShareCode("shared", {}), out));
}

TEST(SplitList, DropsEmptyPiecesAndTrimsNothing) {
    EXPECT_EQ(splitList("a,,b,", ','), (Ids{"a", "b"}));
    EXPECT_EQ(splitList(",a", ','), (Ids{"a"}));
    EXPECT_EQ(splitList(" a , b", ','), (Ids{" a ", " b"}));
    EXPECT_EQ(splitList("", ','), Ids{});
    EXPECT_EQ(splitList(",,", ','), Ids{});
    EXPECT_EQ(splitList("a\tb", '\t'), (Ids{"a", "b"}));
}
