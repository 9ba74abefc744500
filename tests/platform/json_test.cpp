#include "platform/json.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace abc {
namespace {

using Strings = std::vector<std::string>;

Json parseOrFail(std::string_view text) {
    std::string error;
    Json v = Json::parse(text, &error);
    EXPECT_TRUE(v) << error;
    return v;
}

struct NumberCase {
    const char* text;
    float f;
    std::int64_t i;
};

TEST(JsonReader, ReadsAFloatAndAnIntegerOnlyFromNumbersWithoutAPoint) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const NumberCase cases[] = {
        {"1", 1.0f, 1},
        {"1.0", 1.0f, 0},
        {"-7", -7.0f, -7},
        {"-7.25", -7.25f, 0},
        {"0", 0.0f, 0},
        {"1e5", 1e5f, 0},
        {"2.5E-3", 2.5e-3f, 0},
        {"123456789", 123456792.0f, 123456789},
        {"9223372036854775807", 9223372036854775807.0f, INT64_MAX},
        {"-9223372036854775808", -9223372036854775808.0f, INT64_MIN},
        {"9223372036854775808", 9223372036854775808.0f, 0},
        {"1e39", kInf, 0},
        {"-1e39", -kInf, 0},
        {"123456789012345678901234567890123456789012", kInf, 0},
        {"1e-50", 0.0f, 0},
        {"0.0000000000000000000000000000000000000000000000000001", 0.0f, 0},
    };
    for (const NumberCase& c : cases) {
        const Json doc = parseOrFail(std::string("{\"special\": ") + c.text + "}");
        const Json special = doc["special"];
        EXPECT_TRUE(special.isNumber()) << c.text;
        EXPECT_EQ(special.f(), c.f) << c.text;
        EXPECT_EQ(special.i(), c.i) << c.text;
    }
}

TEST(JsonValue, ConstructorsFillBothPartsOfANumber) {
    EXPECT_EQ(Json::number(-2.7f).i(), -2);
    EXPECT_EQ(Json::number(2.7f).i(), 2);
    EXPECT_EQ(Json::number(1e30f).i(), 0);
    EXPECT_EQ(Json::number(std::nanf("")).i(), 0);
    EXPECT_EQ(Json::integer(-5).f(), -5.0f);
}

TEST(JsonReader, KeepsBothOfTwoEqualKeysAndFindsTheFirst) {
    Json doc = parseOrFail(R"({"a": 1, "b": 2, "a": 3})");
    EXPECT_EQ(doc["a"].i(), 1);
    EXPECT_EQ(doc.keys(), (Strings{"a", "b", "a"}));

    doc.set("a", 4);
    EXPECT_EQ(doc.keys(), (Strings{"b", "a", "a"}));
    EXPECT_EQ(doc["a"].i(), 3);
    EXPECT_EQ(doc.at(2).i(), 4);
}

TEST(JsonValue, SetMovesAnExistingKeyToTheEnd) {
    Json doc = parseOrFail(R"({"z": 1, "y": 2, "x": 3})");
    EXPECT_EQ(doc.keys(), (Strings{"z", "y", "x"}));
    doc.set("z", "moved");
    doc.set("w", true);
    EXPECT_EQ(doc.keys(), (Strings{"y", "x", "z", "w"}));
    EXPECT_EQ(doc["z"].str(), "moved");
    EXPECT_EQ(doc.size(), 4u);
}

TEST(JsonValue, LooksUpOnlyInObjectsAndWithinRange) {
    const Json doc = parseOrFail(R"({"list": [10, 20], "name": "cat", "n": 1, "none": null})");
    EXPECT_TRUE(doc["list"]["a"].isNothing());
    EXPECT_TRUE(doc["name"]["a"].isNothing());
    EXPECT_TRUE(doc["n"]["a"].isNothing());
    EXPECT_TRUE(doc["missing"].isNothing());
    EXPECT_TRUE(doc["missing"]["deeper"].isNothing());
    EXPECT_FALSE(doc.has("missing"));
    EXPECT_TRUE(doc["none"].isNull());
    EXPECT_TRUE(doc.has("none"));

    EXPECT_EQ(doc["list"].at(1).i(), 20);
    EXPECT_TRUE(doc["list"].at(2).isNothing());
    EXPECT_EQ(doc.at(1).str(), "cat");
    EXPECT_TRUE(doc.at(4).isNothing());
    EXPECT_EQ(doc["name"].size(), 0u);
    EXPECT_EQ(doc["name"].f(), 0.0f);
    EXPECT_EQ(doc["n"].str(), "");
}

TEST(JsonValue, IgnoresWritesToValuesOfTheWrongKind) {
    Json nothing;
    nothing.set("a", 1);
    nothing.push(Json::integer(1));
    EXPECT_TRUE(nothing.isNothing());

    Json list = Json::array();
    list.set("a", 1);
    Json map = Json::object();
    map.push(Json::integer(1));
    EXPECT_EQ(list.dump(), "[]");
    EXPECT_EQ(map.dump(), "{}");
}

TEST(JsonValue, NewEmptyReadsAsAnEmptyObjectUntilSet) {
    Json v = Json::newEmpty();
    EXPECT_TRUE(v.isObject());
    EXPECT_EQ(v.size(), 0u);
    v.set("pos", "(1, 2)");
    EXPECT_EQ(v["pos"].str(), "(1, 2)");
}

TEST(JsonReader, TakesTextsExactlyAsWritten) {
    std::string doc = R"({"ru": "Буква Ж", "esc": "a\"b\\n\u0416\\", "odd": ")";
    doc += std::string("x\0y\xff\xfe", 5);
    doc += "\"}";
    const Json v = parseOrFail(doc);
    EXPECT_EQ(v["ru"].str(), "Буква Ж");
    EXPECT_EQ(v["esc"].str(), R"(a\"b\\n\u0416\\)");
    EXPECT_EQ(v["odd"].str(), std::string("x\0y\xff\xfe", 5));
    EXPECT_EQ(Json::parse(v.dump()).dump(), v.dump());
}

TEST(JsonReader, SkipsAByteOrderMark) {
    EXPECT_EQ(parseOrFail("\xEF\xBB\xBF {\"a\": 1}")["a"].i(), 1);
}

TEST(JsonValue, WritesThroughALookedUpHandleShowInTheDocument) {
    const Json doc = parseOrFail(R"({"items": [{"img": "apple", "n": 1}]})");
    Json item = doc["items"].at(0);
    item.set("n", 5);
    item.set("blocked", false);
    EXPECT_TRUE(item.same(doc["items"].at(0)));
    EXPECT_EQ(doc.dump(), R"({"items":[{"img":"apple","n":5,"blocked":false}]})");
}

TEST(JsonValue, CopyIsIndependentOfTheOriginal) {
    const Json doc = parseOrFail(R"({"items": [{"img": "apple", "n": 1}], "title": "t"})");
    Json copy = doc.copy();
    EXPECT_FALSE(copy.same(doc));
    EXPECT_EQ(copy.dump(), doc.dump());

    copy["items"].at(0).set("n", 9);
    copy["items"].push(Json::null());
    EXPECT_EQ(doc.dump(), R"({"items":[{"img":"apple","n":1}],"title":"t"})");
}

TEST(JsonValue, AHandleIntoADocumentOutlivesTheDocument) {
    Json item;
    {
        const Json doc = parseOrFail(R"({"items": [{"pos": {"x": [1, 2]}}]})");
        item = doc["items"].at(0);
    }
    EXPECT_EQ(item["pos"]["x"].at(1).i(), 2);
}

TEST(JsonWriter, WritesCompactTextThatReadsBackTheSame) {
    const char* text = R"( { "s": "Ё\"ж", "t": true, "f": false, "z": null,
        "n": [1, -2, 1.5, 1.0, 0.1, 1e5, -0.0, 3e38], "o": {"e": {}, "a": []} } )";
    const Json doc = parseOrFail(text);
    const std::string dumped = doc.dump();
    EXPECT_EQ(dumped, R"({"s":"Ё\"ж","t":true,"f":false,"z":null,)"
                      R"("n":[1,-2,1.5,1.0,0.1,1e+05,-0,3e+38],"o":{"e":{},"a":[]}})");
    EXPECT_EQ(parseOrFail(dumped).dump(), dumped);
}

TEST(JsonWriter, WritesNumbersThatReadBackToTheSameFloatAndInteger) {
    const float kInf = std::numeric_limits<float>::infinity();
    const std::pair<float, std::int64_t> cases[] = {
        {1.0f, 0},     {1.0f, 1},   {123.0f, 0},        {0.1f, 0},
        {-0.0f, 0},    {1e-45f, 0}, {3.4028235e38f, 0}, {16777216.0f, 16777217},
        {-2.5e-7f, 0}, {kInf, 0},   {-kInf, 0},         {4294967296.0f, 4294967296},
    };
    for (const auto& [f, i] : cases) {
        const std::string dumped = Json::number(f, i).dump();
        const Json back = parseOrFail(dumped);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back.f()), std::bit_cast<std::uint32_t>(f))
            << dumped;
        EXPECT_EQ(back.i(), i) << dumped;
    }
}

TEST(JsonWriter, KeepsTextsMadeInCodeReadable) {
    const std::string odd[] = {"say \"hi\"", "ends in \\", "\"", "a\\\"b"};
    for (const std::string& s : odd) {
        Json doc = Json::object();
        doc.set("t", s);
        const Json back = parseOrFail(doc.dump());
        EXPECT_TRUE(back["t"].isText()) << s;
    }
    // A text that is already valid raw text goes out unchanged.
    EXPECT_EQ(Json::text("a\\\"b").dump(), "\"a\\\"b\"");
}

TEST(JsonWriter, WritesNothingAsNull) {
    Json list = Json::array();
    list.push(Json());
    EXPECT_EQ(list.dump(), "[null]");
    EXPECT_EQ(Json().dump(), "null");
}

struct BadCase {
    std::string text;
    std::size_t offset;
};

TEST(JsonReader, RejectsMalformedTextsNamingTheOffset) {
    const BadCase cases[] = {
        {"", 0},
        {"   ", 3},
        {"\xEF\xBB\xBF", 3},
        {"{", 1},
        {"[1, 2", 5},
        {R"({"a": 1} x)", 9},
        {"[1] ]", 4},
        {"tru", 0},
        {"hello", 0},
        {R"({"a": "abc)", 6},
        {"[1,]", 3},
        {"[1 2]", 3},
        {R"({"a" 1})", 5},
        {"{1: 2}", 1},
        {R"({"a": 1,})", 8},
        {"-", 0},
        {"1.", 0},
        {".5", 0},
        {"01", 1},
        {"[\"a\\\"]", 1},
        {std::string("[1,\0]", 5), 3},
    };
    for (const BadCase& c : cases) {
        std::string error;
        EXPECT_TRUE(Json::parse(c.text, &error).isNothing()) << c.text;
        EXPECT_NE(error.find("byte " + std::to_string(c.offset) + " "), std::string::npos)
            << c.text << " -> " << error;
    }
}

TEST(JsonReader, NamesTheLineOfAFault) {
    std::string error;
    EXPECT_FALSE(Json::parse("{\n  \"a\": 1,\n  \"b\" 2\n}", &error));
    EXPECT_NE(error.find("line 3, column 7"), std::string::npos) << error;
}

// Random damage to a document must give either nothing or a value that writes and reads back.
TEST(JsonReader, SurvivesDamagedDocuments) {
    const std::string good =
        R"({"a": [1, -2.5e3, "т\"x", {"b": null, "c": [true, false]}], "d": {"e": "f"}})";
    std::mt19937 random(12345);
    for (int round = 0; round < 20000; ++round) {
        std::string text = good;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = random() % (text.size() + 1);
            const char byte = static_cast<char>(random() % 256);
            switch (random() % 3) {
                case 0:
                    text.insert(at, 1, byte);
                    break;
                case 1:
                    if (at < text.size()) text.erase(at, 1);
                    break;
                default:
                    if (at < text.size()) text[at] = byte;
                    break;
            }
        }
        std::string error;
        const Json v = Json::parse(text, &error);
        if (!v) {
            EXPECT_NE(error.find("byte "), std::string::npos);
            continue;
        }
        const std::string dumped = v.dump();
        EXPECT_EQ(Json::parse(dumped).dump(), dumped);
    }
}

std::string nestedArrays(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

std::string nestedObjects(std::size_t depth) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += "{\"a\":";
    return text + "1" + std::string(depth, '}');
}

class JsonDeep : public ::testing::Test {
  protected:
    static constexpr std::size_t kDepth = 1'000'000;

    // Parses, copies, writes and destroys the document, with a handle into its middle that
    // must stay whole after the document itself is gone.
    static void checkRoundTrip(const std::string& text, const std::string& middleText) {
        Json middle;
        {
            const Json doc = parseOrFail(text);
            const Json copy = doc.copy();
            EXPECT_EQ(copy.dump(), text);
            middle = doc;
            for (std::size_t level = 0; level < kDepth / 2; ++level) middle = middle.at(0);
        }
        EXPECT_EQ(middle.dump(), middleText);
    }
};

TEST_F(JsonDeep, HandlesAMillionNestedArrays) {
    checkRoundTrip(nestedArrays(kDepth), nestedArrays(kDepth / 2));
}

TEST_F(JsonDeep, HandlesAMillionNestedObjects) {
    checkRoundTrip(nestedObjects(kDepth), nestedObjects(kDepth / 2));
}

TEST_F(JsonDeep, RejectsAMillionUnclosedArrays) {
    std::string error;
    EXPECT_FALSE(Json::parse(std::string(kDepth, '['), &error));
    EXPECT_NE(error.find("byte 1000000 "), std::string::npos) << error;
}

}  // namespace
}  // namespace abc
