#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Value;

/// A string-keyed dictionary of values, as read from a property list; owns its values.
using ValueMap = std::map<std::string, Value>;
/// An ordered array of values; owns its values.
using ValueVector = std::vector<Value>;

/// One property-list value: nothing, a bool, an integer, a real, a string, an array or a
/// dictionary. Copies are deep; the conversions never fail (a value of the wrong kind reads
/// as 0, false, "" or an empty container).
class Value {
public:
    /// The kind of data a value holds.
    enum class Type { Null, Bool, Integer, Real, String, Array, Dict };

    /// A null value.
    Value() = default;
    /// A bool value.
    Value(bool v);
    /// An integer value.
    Value(int v);
    /// An integer value (64 bits, as property lists allow).
    Value(std::int64_t v);
    /// A real value.
    Value(double v);
    /// A real value.
    Value(float v);
    /// A string value; the text is copied.
    Value(const char* v);
    /// A string value.
    Value(std::string v);
    /// An array value.
    Value(ValueVector v);
    /// A dictionary value.
    Value(ValueMap v);

    /// Deep copy.
    Value(const Value& other);
    Value(Value&& other) noexcept;
    /// Deep copy; safe when other lives inside this value.
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    /// The kind of data held.
    Type type() const { return type_; }
    /// True for the null value (also what a missing key reads as).
    bool isNull() const { return type_ == Type::Null; }
    /// True for an integer or a real.
    bool isNumber() const { return type_ == Type::Integer || type_ == Type::Real; }

    /// The value as a bool: numbers are true when not 0; strings "true", "yes" and non-zero
    /// numbers are true.
    bool asBool() const;
    /// The value as an int: reals are truncated and clamped; strings are parsed.
    int asInt() const;
    /// The value as a 64-bit integer.
    std::int64_t asInt64() const;
    /// The value as a double; strings are parsed.
    double asDouble() const;
    /// The value as a float; strings are parsed.
    float asFloat() const { return static_cast<float>(asDouble()); }
    /// The value as text: strings as they are, numbers and bools formatted.
    std::string asString() const;

    /// The array held, or an empty array for another kind. The reference lives as long as
    /// this value is not changed.
    const ValueVector& asArray() const;
    /// The dictionary held, or an empty dictionary for another kind. Same lifetime as asArray.
    const ValueMap& asDict() const;
    /// The array held, for changing; a value of another kind becomes an empty array first.
    ValueVector& asArray();
    /// The dictionary held, for changing; a value of another kind becomes an empty one first.
    ValueMap& asDict();

    /// The entry `key` of a dictionary, or a null value when missing or not a dictionary.
    const Value& operator[](const std::string& key) const;

    /// Deep equality (an integer and a real of the same number are not equal).
    bool operator==(const Value& other) const;

private:
    void clear();
    void copyFrom(const Value& other);

    Type type_ = Type::Null;
    union {
        bool b;
        std::int64_t i;
        double d;
    } num_{};
    std::string str_;
    std::unique_ptr<ValueVector> array_;
    std::unique_ptr<ValueMap> dict_;
};

/// The entry `key` of `dict`, or a null value when missing.
const Value& valueFor(const ValueMap& dict, const std::string& key);

} // namespace eng
