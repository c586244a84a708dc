/*
 * Turns XML property lists into Value trees and back. Parsing lets tinyxml2 build the document,
 * steps inside a plist wrapper if there is one, and hands the top element to a Reader, whose read
 * and readDict call each other down the tree and stop at the first failure. The two dictionary
 * functions sit on top of parse and turn a failure into a log line and an empty map. Writing walks
 * a Value recursively and pushes its elements to a printer in document order.
 */
#include "engine/PropertyList.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace eng {

namespace {

using tinyxml2::XMLElement;

// One Reader serves one parse. A failure ends the whole descent at once, so error keeps the reason
// given where it happened; nothing overwrites it on the way out.
struct Reader {
    std::string error;

    // The result is false in every case, so that a caller can record the reason and leave in one
    // statement. Without an element the line is given as 0.
    bool fail(const XMLElement* at, const std::string& why) {
        error = "line " + std::to_string(at ? at->GetLineNum() : 0) + ": " + why;
        return false;
    }

    // The view points into the given text and must not outlive it. Null, which GetText returns for
    // an element without text, becomes an empty view.
    static std::string_view trimmed(const char* text) {
        std::string_view s = text ? text : "";
        while (!s.empty() &&
               (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r')) {
            s.remove_prefix(1);
        }
        while (!s.empty() &&
               (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r')) {
            s.remove_suffix(1);
        }
        return s;
    }

    // Sets out only just before returning true, so a failure at any depth leaves the caller's
    // value as it was.
    bool read(const XMLElement* e, Value& out) {
        std::string_view tag = e->Name();
        if (tag == "dict") {
            return readDict(e, out);
        }
        if (tag == "array") {
            ValueVector items;
            for (const XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
                Value v;
                if (!read(c, v)) {
                    return false;
                }
                items.push_back(std::move(v));
            }
            out = Value(std::move(items));
            return true;
        }
        // The text is kept with its outer spaces, unlike the numbers below, and nothing is
        // decoded. The kind is lost: a date read here is written back as a string.
        if (tag == "string" || tag == "date" || tag == "data") {
            const char* text = e->GetText();
            out = Value(std::string(text ? text : ""));
            return true;
        }
        if (tag == "integer") {
            // strtoll needs a terminated string, which a trimmed view is not, hence the copy.
            std::string s(trimmed(e->GetText()));
            char* end = nullptr;
            // strtoll sets errno on overflow but does not reset it on success, so an old ERANGE
            // would reject a good number.
            errno = 0;
            long long v = std::strtoll(s.c_str(), &end, 10);
            // " 42 " was trimmed and passes; "12abc" stops at the 'a' and fails. Empty text needs
            // its own test, because end then already points at the terminator.
            if (s.empty() || *end != '\0' || errno == ERANGE) {
                return fail(e, "<integer> holds '" + s + "', not an integer");
            }
            out = Value(static_cast<std::int64_t>(v));
            return true;
        }
        if (tag == "real") {
            std::string s(trimmed(e->GetText()));
            char* end = nullptr;
            double v = std::strtod(s.c_str(), &end);
            if (s.empty() || *end != '\0') {
                return fail(e, "<real> holds '" + s + "', not a number");
            }
            out = Value(v);
            return true;
        }
        if (tag == "true" || tag == "false") {
            out = Value(tag == "true");
            return true;
        }
        return fail(e, "unknown element <" + std::string(tag) + ">");
    }

    // Walks the children in pairs, a key and the sibling after it. The map is local until the end,
    // so one bad entry discards the whole dictionary.
    bool readDict(const XMLElement* e, Value& out) {
        ValueMap dict;
        for (const XMLElement* k = e->FirstChildElement(); k; k = k->NextSiblingElement()) {
            if (std::string_view(k->Name()) != "key") {
                std::string message = "<";
                message += k->Name();
                message += "> in a <dict> where a <key> belongs";
                return fail(k, message);
            }
            const XMLElement* v = k->NextSiblingElement();
            const char* keyText = k->GetText();
            std::string key = keyText ? keyText : "";
            if (!v) {
                return fail(k, "key '" + key + "' has no value");
            }
            Value value;
            if (!read(v, value)) {
                return false;
            }
            // A repeated key keeps its last value, as the common readers do.
            dict[key] = std::move(value);
            // Stands on the value, so that the loop's own step moves on to the next key.
            k = v;
        }
        out = Value(std::move(dict));
        return true;
    }
};

// Recurses through arrays and dictionaries. Each OpenElement needs its CloseElement on the same
// path, or the elements that follow would nest inside it.
void writeValue(tinyxml2::XMLPrinter& p, const Value& v) {
    switch (v.type()) {
    // The format has no null here, so it becomes an empty string and reads back as a string.
    case Value::Type::Null:
        p.OpenElement("string");
        p.PushText("");
        p.CloseElement();
        break;
    case Value::Type::Bool:
        p.OpenElement(v.asBool() ? "true" : "false");
        p.CloseElement();
        break;
    case Value::Type::Integer:
        p.OpenElement("integer");
        p.PushText(v.asString().c_str());
        p.CloseElement();
        break;
    case Value::Type::Real:
        p.OpenElement("real");
        p.PushText(v.asString().c_str());
        p.CloseElement();
        break;
    case Value::Type::String:
        p.OpenElement("string");
        p.PushText(v.asString().c_str());
        p.CloseElement();
        break;
    case Value::Type::Array:
        p.OpenElement("array");
        for (const Value& item : v.asArray()) {
            writeValue(p, item);
        }
        p.CloseElement();
        break;
    case Value::Type::Dict:
        p.OpenElement("dict");
        for (const auto& [key, item] : v.asDict()) {
            p.OpenElement("key");
            p.PushText(key.c_str());
            p.CloseElement();
            writeValue(p, item);
        }
        p.CloseElement();
        break;
    }
}

} // namespace

bool PropertyList::parse(std::string_view text, Value& out, std::string* error) {
    // Cleared first, so that every failure below leaves out null whatever the caller passed in.
    out = Value();
    tinyxml2::XMLDocument doc;
    // The size is passed along, so the view need not be terminated.
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        if (error) {
            *error = "line " + std::to_string(doc.ErrorLineNum()) + ": " + doc.ErrorName();
        }
        return false;
    }
    Reader reader;
    const XMLElement* root = doc.RootElement();
    if (!root) {
        reader.fail(nullptr, "no root element");
    } else {
        // The plist wrapper is optional: a bare dict as the root is read too. Inside a wrapper
        // only the first child counts.
        const XMLElement* top = root;
        if (std::string_view(root->Name()) == "plist") {
            top = root->FirstChildElement();
            if (!top) {
                // An empty <plist/> is an empty dictionary.
                out = Value(ValueMap{});
                return true;
            }
        }
        Value v;
        if (reader.read(top, v)) {
            out = std::move(v);
            return true;
        }
    }
    if (error) {
        *error = reader.error;
    }
    return false;
}

ValueMap PropertyList::parseDictionary(std::string_view text, std::string_view name) {
    Value root;
    std::string error;
    if (!parse(text, root, &error)) {
        // The key carries the name, so two malformed files do not share one key. The precision in
        // the format is needed because a string_view may have no terminator.
        logOnce("plist-malformed:" + std::string(name),
                "property list '%.*s' is malformed (%s); using an empty dictionary",
                static_cast<int>(name.size()), name.data(), error.c_str());
        return {};
    }
    if (root.type() != Value::Type::Dict) {
        logOnce("plist-root:" + std::string(name),
                "property list '%.*s' has no dictionary at its root; using an empty one",
                static_cast<int>(name.size()), name.data());
        return {};
    }
    // root ends with this function, so its dictionary can be given up; without the move the return
    // would copy it.
    return std::move(root.asDict());
}

ValueMap PropertyList::readDictionary(const std::string& filename) {
    std::string text;
    if (!FileUtils::getInstance()->getContents(filename, text)) {
        return {}; // getContents logged the missing file
    }
    return parseDictionary(text, filename);
}

std::string PropertyList::write(const Value& root) {
    tinyxml2::XMLPrinter p;
    // No byte order mark, but an XML declaration, which has to come before the doctype and the
    // root.
    p.PushHeader(false, true);
    p.PushUnknown("DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                  "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    p.OpenElement("plist");
    p.PushAttribute("version", "1.0");
    writeValue(p, root);
    p.CloseElement();
    // CStrSize counts the terminator: for "abc" it is 4, and 3 characters are kept.
    return std::string(p.CStr(), p.CStrSize() > 0 ? p.CStrSize() - 1 : 0);
}

} // namespace eng
