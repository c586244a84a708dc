/*
 * Implements a variant that holds its data in a small union, a string or an owned container, with
 * type_ telling which one counts. Constructors set the kind and its storage together, and the
 * conversions switch on the kind, sending text through the number parsers at the top. Const access
 * never changes a value and falls back to shared empty objects, whereas non-const container access
 * turns the value into the requested kind. Copies recurse through the containers; moves hand them
 * over and leave the source null.
 */
#include "engine/Value.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace eng {

namespace {

// Built on first use and never destroyed before exit, so const accessors can return a reference
// even when there is no container.
const ValueVector& emptyArray() {
    static const ValueVector empty;
    return empty;
}

const ValueMap& emptyDict() {
    static const ValueMap empty;
    return empty;
}

const Value& nullValue() {
    static const Value null;
    return null;
}

// A real as an integer, truncated toward zero; out of range clamps to the nearest end and
// NaN reads as 0 (a plain cast would be undefined for both).
std::int64_t saturatingInt64(double d) {
    if (std::isnan(d)) {
        return 0;
    }
    if (d >= 9.2e18) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (d <= -9.2e18) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(d);
}

// Strings from foreign files may carry blanks around numbers ("  12 ").
std::int64_t parseInt(const std::string& s) {
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') {
        ++p;
    }
    char* end = nullptr;
    // strtoll sets errno on overflow but does not reset it, so an old error would be mistaken for
    // one here.
    errno = 0;
    long long v = std::strtoll(p, &end, 10);
    // "12abc" gives 12 here. "12.5" and "1e3" stop at '.' and 'e' and are read again as reals,
    // giving 12 and 1000; twenty nines overflow and end up clamped to the largest 64-bit value.
    if (end != p && *end != '.' && *end != 'e' && *end != 'E' && errno == 0) {
        return v;
    }
    // "12.5" or an out-of-range integer: go through the real reading.
    double d = std::strtod(p, &end);
    if (end == p) {
        return 0;
    }
    return saturatingInt64(d);
}

// Reads the leading number and ignores what follows, so "3.5px" gives 3.5; text that starts with
// no number gives 0.
double parseReal(const std::string& s) {
    const char* p = s.c_str();
    char* end = nullptr;
    double d = std::strtod(p, &end);
    return end == p ? 0.0 : d;
}

} // namespace

Value::Value(bool v) : type_(Type::Bool) {
    num_.b = v;
}
Value::Value(int v) : type_(Type::Integer) {
    num_.i = v;
}
Value::Value(std::int64_t v) : type_(Type::Integer) {
    num_.i = v;
}
Value::Value(double v) : type_(Type::Real) {
    num_.d = v;
}
Value::Value(float v) : type_(Type::Real) {
    num_.d = v;
}
// A null pointer becomes an empty string, not a null value.
Value::Value(const char* v) : type_(Type::String), str_(v ? v : "") {}
Value::Value(std::string v) : type_(Type::String), str_(std::move(v)) {}
// The containers sit behind pointers because a Value cannot directly contain a container of its
// own, still incomplete type.
Value::Value(ValueVector v)
    : type_(Type::Array), array_(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : type_(Type::Dict), dict_(std::make_unique<ValueMap>(std::move(v))) {}

Value::Value(const Value& other) {
    copyFrom(other);
}

Value::Value(Value&& other) noexcept
    : type_(other.type_), num_(other.num_), str_(std::move(other.str_)),
      array_(std::move(other.array_)), dict_(std::move(other.dict_)) {
    // The source has lost its container; if it kept the kind Array, the non-const asArray() would
    // dereference a null pointer.
    other.type_ = Type::Null;
}

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // Copy first: `other` may live inside this value.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        // Keep the old containers alive until the move is done: `other` may be inside them.
        auto oldArray = std::move(array_);
        // For v = std::move(v.asArray()[0]), the source is an element of the old array, which
        // these locals destroy on leaving the block.
        auto oldDict = std::move(dict_);
        type_ = other.type_;
        num_ = other.num_;
        str_ = std::move(other.str_);
        array_ = std::move(other.array_);
        dict_ = std::move(other.dict_);
        other.type_ = Type::Null;
    }
    return *this;
}

Value::~Value() = default;

void Value::clear() {
    type_ = Type::Null;
    num_.i = 0;
    str_.clear();
    array_.reset();
    dict_.reset();
}

// Expects a freshly constructed target: containers it already had would stay when other has none.
// Copying a container copies each element through the copy constructor, which makes the copy deep.
void Value::copyFrom(const Value& other) {
    type_ = other.type_;
    num_ = other.num_;
    str_ = other.str_;
    if (other.array_) {
        array_ = std::make_unique<ValueVector>(*other.array_);
    }
    if (other.dict_) {
        dict_ = std::make_unique<ValueMap>(*other.dict_);
    }
}

bool Value::asBool() const {
    switch (type_) {
    case Type::Bool:
        return num_.b;
    case Type::Integer:
        return num_.i != 0;
    case Type::Real:
        return num_.d != 0.0;
    // The words must match exactly; other text counts as a number, so "0.5" is true while "0" and
    // "no" are false.
    case Type::String:
        return str_ == "true" || str_ == "TRUE" || str_ == "yes" || str_ == "YES" ||
               parseReal(str_) != 0.0;
    default:
        return false;
    }
}

std::int64_t Value::asInt64() const {
    switch (type_) {
    case Type::Bool:
        return num_.b ? 1 : 0;
    case Type::Integer:
        return num_.i;
    case Type::Real:
        return saturatingInt64(num_.d);
    case Type::String:
        return parseInt(str_);
    default:
        return 0;
    }
}

// Narrows in a second step: the real 3e9 becomes 3000000000 and is then clamped to 2147483647.
int Value::asInt() const {
    std::int64_t v = asInt64();
    if (v > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (v < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(v);
}

double Value::asDouble() const {
    switch (type_) {
    case Type::Bool:
        return num_.b ? 1.0 : 0.0;
    // Integers beyond 2^53 may be rounded here.
    case Type::Integer:
        return static_cast<double>(num_.i);
    case Type::Real:
        return num_.d;
    case Type::String:
        return parseReal(str_);
    default:
        return 0.0;
    }
}

std::string Value::asString() const {
    switch (type_) {
    case Type::Bool:
        return num_.b ? "true" : "false";
    case Type::Integer:
        return std::to_string(num_.i);
    case Type::Real: {
        char buf[64];
        // Writes the shortest text that reads back as the same double, for which 64 bytes are
        // ample. A real 1.0 comes out as "1".
        auto res = std::to_chars(buf, buf + sizeof buf, num_.d);
        return std::string(buf, res.ptr);
    }
    case Type::String:
        return str_;
    default:
        return {};
    }
}

// Tests the pointer, which is set exactly when the kind is Array.
const ValueVector& Value::asArray() const {
    return array_ ? *array_ : emptyArray();
}

const ValueMap& Value::asDict() const {
    return dict_ ? *dict_ : emptyDict();
}

// Asking a value of another kind for an array discards what it held; use the const overload to
// look without changing.
ValueVector& Value::asArray() {
    if (type_ != Type::Array) {
        clear();
        type_ = Type::Array;
        array_ = std::make_unique<ValueVector>();
    }
    return *array_;
}

ValueMap& Value::asDict() {
    if (type_ != Type::Dict) {
        clear();
        type_ = Type::Dict;
        dict_ = std::make_unique<ValueMap>();
    }
    return *dict_;
}

// Never inserts, unlike the map's own operator. Lookups can be chained: in v["a"]["b"] a missing
// "a" yields the null value, whose "b" is null again.
const Value& Value::operator[](const std::string& key) const {
    return dict_ ? valueFor(*dict_, key) : nullValue();
}

bool Value::operator==(const Value& other) const {
    if (type_ != other.type_) {
        return false;
    }
    switch (type_) {
    case Type::Null:
        return true;
    case Type::Bool:
        return num_.b == other.num_.b;
    case Type::Integer:
        return num_.i == other.num_.i;
    // Plain floating-point comparison, so a NaN is not equal even to itself.
    case Type::Real:
        return num_.d == other.num_.d;
    case Type::String:
        return str_ == other.str_;
    case Type::Array:
        // Compares element by element through this same operator, so nested values are covered.
        return asArray() == other.asArray();
    case Type::Dict:
        return asDict() == other.asDict();
    }
    return false;
}

// The reference points into dict, or to the shared null value, so it must not outlive the entry.
const Value& valueFor(const ValueMap& dict, const std::string& key) {
    auto it = dict.find(key);
    return it == dict.end() ? nullValue() : it->second;
}

} // namespace eng
