/*
 * Checks how eng::Value converts between kinds, how nested containers are copied and moved, and
 * what a value yields when read as a kind it does not hold.
 */
#include "engine/Value.h"

#include <gtest/gtest.h>

using eng::Value;
using eng::ValueMap;
using eng::ValueVector;

TEST(Value, ConversionsBetweenKinds) {
    struct Case {
        Value v;
        bool b;
        int i;
        double d;
        const char* s;
    };
    // -1e30 lies far below the int range, so asInt() must stop at the lowest int. The text "true"
    // is true as a bool yet 0 as a number.
    const Case cases[] = {
        {Value(), false, 0, 0.0, ""},
        {Value(true), true, 1, 1.0, "true"},
        {Value(-3), true, -3, -3.0, "-3"},
        {Value(2.75), true, 2, 2.75, "2.75"},
        {Value(-1e30), true, -2147483647 - 1, -1e30, "-1e+30"},
        {Value("12"), true, 12, 12.0, "12"},
        {Value(" 7.5 "), true, 7, 7.5, " 7.5 "},
        {Value("abc"), false, 0, 0.0, "abc"},
        {Value("true"), true, 0, 0.0, "true"},
        {Value(ValueVector{Value(1)}), false, 0, 0.0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(c.v.asBool(), c.b);
        EXPECT_EQ(c.v.asInt(), c.i);
        EXPECT_DOUBLE_EQ(c.v.asDouble(), c.d);
        EXPECT_EQ(c.v.asString(), c.s);
    }
}

TEST(Value, CopiesAreDeepAndAssigningAChildToItsParentIsSafe) {
    Value root(ValueMap{{"a", Value(ValueMap{{"b", Value(ValueVector{Value(5)})}})}});
    Value copy = root;
    // The push lands three levels down in the copy. Root still having one element there shows that
    // no level is shared.
    copy.asDict()["a"].asDict()["b"].asArray().push_back(Value(6));
    EXPECT_EQ(root["a"]["b"].asArray().size(), 1u);
    EXPECT_EQ(copy["a"]["b"].asArray().size(), 2u);

    // The right-hand side lives inside the left-hand side.
    root = root["a"];
    EXPECT_EQ(root["b"].asArray().at(0).asInt(), 5);
    // The array moved from sits in the dictionary that this assignment replaces, so it must be
    // taken out before the old contents go.
    root = std::move(root.asDict()["b"]);
    EXPECT_EQ(root.type(), Value::Type::Array);
    EXPECT_EQ(root.asArray().at(0).asInt(), 5);
}

TEST(Value, WrongKindReadsAsEmptyContainer) {
    Value s("text");
    EXPECT_TRUE(s.asArray().empty());
    EXPECT_TRUE(s.asDict().empty());
    EXPECT_TRUE(s["key"].isNull());
    s.asDict()["k"] = Value(1); // becomes a dictionary when changed as one
    EXPECT_EQ(s["k"].asInt(), 1);
}
