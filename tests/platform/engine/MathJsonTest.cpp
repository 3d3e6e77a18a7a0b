/*
 * Converts math values to nlohmann::json and back, checking the text written, the forms accepted
 * and the exception raised. Writing has one form for each type, while reading also takes named
 * fields and some shorter arrays. A value of the wrong kind raises type_error; a wrong element
 * count, a missing field or an integer that does not fit raises out_of_range.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/math/MathJson.h"

using namespace engine;
using nlohmann::json;

namespace {

// Goes through text and not just a json value, so number formatting and parsing are tested too.
template <typename T>
T RoundTrip(const T& value) {
    return json::parse(json(value).dump()).get<T>();
}

}  // namespace

TEST(MathJson, WritesCompactArrays) {
    // 0.1f must come out as the short 0.1; widened to double and dumped as it is, it would read
    // 0.10000000149011612.
    EXPECT_EQ(json(Vector3(0.1f, 2, -3)).dump(), "[0.1,2.0,-3.0]");
    EXPECT_EQ(json(Vector2(1.5f, -0.25f)).dump(), "[1.5,-0.25]");
    EXPECT_EQ(json(Vector4(1, 2, 3, 4)).dump(), "[1.0,2.0,3.0,4.0]");
    EXPECT_EQ(json(Vector2Int(3, -4)).dump(), "[3,-4]");
    EXPECT_EQ(json(Vector3Int(1, 2, 3)).dump(), "[1,2,3]");
    EXPECT_EQ(json(Quaternion::identity).dump(), "[0.0,0.0,0.0,1.0]");
    EXPECT_EQ(json(Color(1, 0.5f, 0, 1)).dump(), "[1.0,0.5,0.0,1.0]");
    EXPECT_EQ(json(Rect(1, 2, 30, 40)).dump(), "[1.0,2.0,30.0,40.0]");
    // Extents are half the size: (2, 4, 6) becomes (1, 2, 3), which equals the center here only by
    // the choice of numbers.
    EXPECT_EQ(json(Bounds(Vector3(1, 2, 3), Vector3(2, 4, 6))).dump(),
              R"({"center":[1.0,2.0,3.0],"extents":[1.0,2.0,3.0]})");
}

TEST(MathJson, RoundTripsEveryType) {
    const Vector3 v3(0.1f, -123.456f, 1e-7f);
    const Vector3 r3 = RoundTrip(v3);
    EXPECT_EQ(r3.x, v3.x);  // exactly, not only approximately
    EXPECT_EQ(r3.y, v3.y);
    EXPECT_EQ(r3.z, v3.z);
    EXPECT_EQ(RoundTrip(Vector2(3.25f, -1)), Vector2(3.25f, -1));
    EXPECT_EQ(RoundTrip(Vector4(1, 2, 3, 4)), Vector4(1, 2, 3, 4));
    EXPECT_EQ(RoundTrip(Vector2Int(-7, 9)), Vector2Int(-7, 9));
    EXPECT_EQ(RoundTrip(Vector3Int(1, 2, -3)), Vector3Int(1, 2, -3));
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    const Quaternion rq = RoundTrip(q);
    EXPECT_EQ(rq.x, q.x);
    EXPECT_EQ(rq.w, q.w);
    EXPECT_EQ(RoundTrip(Color::yellow), Color::yellow);
    EXPECT_EQ(RoundTrip(Rect(1, 2, 3, 4)), Rect(1, 2, 3, 4));
    EXPECT_EQ(RoundTrip(Bounds(Vector3(1, 2, 3), Vector3(4, 5, 6))), Bounds(Vector3(1, 2, 3), Vector3(4, 5, 6)));
}

TEST(MathJson, ReadsObjectsWithFieldNames) {
    EXPECT_EQ(json::parse(R"({"x":1,"y":2,"z":3})").get<Vector3>(), Vector3(1, 2, 3));
    // Fields are found by name, so their order does not matter.
    EXPECT_EQ(json::parse(R"({"y":2,"x":1})").get<Vector2>(), Vector2(1, 2));
    EXPECT_EQ(json::parse(R"({"x":1,"y":2,"z":3,"w":4})").get<Vector4>(), Vector4(1, 2, 3, 4));
    EXPECT_EQ(json::parse(R"({"x":4,"y":5})").get<Vector2Int>(), Vector2Int(4, 5));
    EXPECT_EQ(json::parse(R"({"x":0,"y":0,"z":0,"w":1})").get<Quaternion>(), Quaternion::identity);
    // A missing alpha counts as 1, so the colour is opaque.
    EXPECT_EQ(json::parse(R"({"r":1,"g":0,"b":0})").get<Color>(), Color::red);
    EXPECT_EQ(json::parse(R"({"r":1,"g":1,"b":1,"a":0.5})").get<Color>(), Color(1, 1, 1, 0.5f));
    EXPECT_EQ(json::parse(R"({"x":1,"y":2,"width":3,"height":4})").get<Rect>(), Rect(1, 2, 3, 4));
    // The full size is accepted as well as the written extents, and each inner vector may be an
    // object or an array.
    EXPECT_EQ(json::parse(R"({"center":{"x":0,"y":1,"z":0},"size":[2,2,2]})").get<Bounds>(),
              Bounds(Vector3(0, 1, 0), Vector3(2, 2, 2)));
}

TEST(MathJson, ReadsShortForms) {
    // The length decides the meaning: three numbers are Euler angles in degrees, four are the
    // components x, y, z, w.
    EXPECT_EQ(json::parse("[0, 90, 0]").get<Quaternion>(), Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(json::parse("[1, 0.5, 0]").get<Color>(), Color(1, 0.5f, 0, 1));
    EXPECT_EQ(json::parse("[3.0, -2]").get<Vector2Int>(), Vector2Int(3, -2));  // integral floats are integers
}

TEST(MathJson, BadInputThrowsTypeError) {
    struct Case {
        const char* name;
        const char* text;
    };
    // The last four rows have the right number of elements or fields, so only the kind of one
    // component is at fault. A field that is present but null counts as a wrong type, not as
    // missing.
    const Case cases[] = {
        {"string", R"("1,2,3")"},
        {"number", "5"},
        {"null", "null"},
        {"string component", R"(["a", 2, 3])"},
        {"bool component", "[true, 2, 3]"},
        {"null field", R"({"x":1,"y":null,"z":3})"},
        {"nested array", "[[1], 2, 3]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(json::parse(c.text).get<Vector3>(), json::type_error);
    }
    // A fraction is refused, not cut off, whereas 3.0 above is accepted. Bounds has no array form
    // at all.
    EXPECT_THROW(json::parse("[1.5, 2]").get<Vector2Int>(), json::type_error);
    EXPECT_THROW(json::parse("[1, 2]").get<Bounds>(), json::type_error);
    EXPECT_THROW(json::parse(R"("red")").get<Color>(), json::type_error);
    EXPECT_THROW(json::parse(R"({"x":0,"y":0,"z":"0","w":1})").get<Quaternion>(), json::type_error);
}

TEST(MathJson, BadInputThrowsOutOfRange) {
    EXPECT_THROW(json::parse("[1, 2]").get<Vector3>(), json::out_of_range);
    // Extra elements are an error too and are not ignored.
    EXPECT_THROW(json::parse("[1, 2, 3, 4]").get<Vector3>(), json::out_of_range);
    EXPECT_THROW(json::parse("[]").get<Vector2>(), json::out_of_range);
    EXPECT_THROW(json::parse(R"({"x":1,"y":2})").get<Vector3>(), json::out_of_range);
    // Quaternion and Color both take three or four numbers.
    EXPECT_THROW(json::parse("[1, 2]").get<Quaternion>(), json::out_of_range);
    EXPECT_THROW(json::parse("[1, 2, 3, 4, 5]").get<Quaternion>(), json::out_of_range);
    EXPECT_THROW(json::parse("[1, 2]").get<Color>(), json::out_of_range);
    // A center alone is not enough; size or extents must come with it.
    EXPECT_THROW(json::parse(R"({"center":[0,0,0]})").get<Bounds>(), json::out_of_range);
    // Beyond 2147483647, the largest 32-bit int, so it is refused and does not wrap round.
    EXPECT_THROW(json::parse("[3000000000, 1]").get<Vector2Int>(), json::out_of_range);
    EXPECT_THROW(json::parse("[-3000000000, 1]").get<Vector2Int>(), json::out_of_range);
}

TEST(MathJson, ErrorsNameWhatWasExpected) {
    try {
        json::parse(R"([1, "two", 3])").get<Vector3>();
        // Reached only when nothing was thrown; without it a missing exception would let the test
        // pass.
        FAIL() << "no exception";
    } catch (const json::type_error& e) {
        // The library puts its own prefix before the message, so only a fragment is searched for.
        EXPECT_NE(std::string(e.what()).find("type must be number, but is string"), std::string::npos) << e.what();
    }
    try {
        json::parse("[1, 2]").get<Vector3>();
        FAIL() << "no exception";
    } catch (const json::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("expected an array of 3 elements, got 2"), std::string::npos) << e.what();
    }
}

TEST(MathJson, WorksInsideContainers) {
    const json j = json::parse(R"({"path": [[0,0,0], {"x":1,"y":0,"z":2}], "spin": [0, 180, 0]})");
    const auto path = j.at("path").get<std::vector<Vector3>>();
    // ASSERT ends the test here on a wrong size, before path[1] could read past the end.
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path[1], Vector3(1, 0, 2));
    // Half a turn about y takes (0, 0, 1) to (0, 0, -1).
    EXPECT_EQ(j.at("spin").get<Quaternion>() * Vector3::forward, Vector3::back);
}
