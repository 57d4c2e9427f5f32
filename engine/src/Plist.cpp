/*
 * Converts between XML property lists and trees of PlistValue. For reading, tinyxml2 builds the
 * document and parseValue turns its elements into values recursively; the first problem stops the
 * parse and travels up as a message, which loadPlistFile logs. For writing, writeValue walks the
 * tree, using escapeXml for text and realToText for numbers. The accessors convert between scalar
 * types and return the caller's fallback where no conversion exists.
 */
#include "engine/Plist.h"

#include <tinyxml2.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string trimmed(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Whole-text number parsing: surrounding blanks are fine, anything else left over is not a number.
bool parseInteger(const std::string& text, long long& out) {
    std::string t = trimmed(text);
    if (t.empty()) return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(t.c_str(), &end, 10);
    // The end pointer must have reached the terminator: " 42 " passes after trimming, while
    // "12abc" stops at the "a" and fails. out is written only on success.
    if (errno == ERANGE || *end != '\0') return false;
    out = v;
    return true;
}

bool parseReal(const std::string& text, double& out) {
    std::string t = trimmed(text);
    if (t.empty()) return false;
    char* end = nullptr;
    // Unlike parseInteger there is no range check, and strtod also reads "inf" and "nan", so the
    // result may not be finite. asInteger tests for that before it casts.
    double v = std::strtod(t.c_str(), &end);
    if (*end != '\0') return false;
    out = v;
    return true;
}

// The shortest text that reads back as the same double.
std::string realToText(double d) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    // Fifteen digits are enough for 0.1, but the sum 0.1 + 0.2 would print as 0.3 and read back as
    // a different double, so it gets 17. NaN is left out because it is unequal even to itself.
    if (std::strtod(buf, nullptr) != d && !std::isnan(d)) std::snprintf(buf, sizeof buf, "%.17g", d);
    return buf;
}

std::string elementText(const tinyxml2::XMLElement* e) {
    const char* t = e->GetText();
    // GetText gives null for an empty element, so <string/> becomes an empty string.
    return t ? std::string(t) : std::string();
}

std::string where(const tinyxml2::XMLElement* e) {
    return "line " + std::to_string(e->GetLineNum()) + ": ";
}

// On failure error is set and out may be partly filled, which is why parsePlist parses into a
// local value.
bool parseValue(const tinyxml2::XMLElement* e, PlistValue& out, std::string& error) {
    const char* name = e->Name();
    if (std::strcmp(name, "dict") == 0) {
        out = PlistValue::makeDict();
        // Keys and values alternate as siblings, so each round consumes two elements. Comments and
        // loose text between them are skipped.
        const tinyxml2::XMLElement* child = e->FirstChildElement();
        while (child) {
            if (std::strcmp(child->Name(), "key") != 0) {
                error = where(child) + "expected <key> in <dict>, found <" + child->Name() + ">";
                return false;
            }
            std::string key = elementText(child);
            const tinyxml2::XMLElement* valueElement = child->NextSiblingElement();
            if (!valueElement) {
                error = where(child) + "key \"" + key + "\" has no value";
                return false;
            }
            PlistValue value;
            if (!parseValue(valueElement, value, error)) return false;
            // If a key appears twice, the later value replaces the earlier one.
            out.dict()[key] = std::move(value);
            child = valueElement->NextSiblingElement();
        }
        return true;
    }
    if (std::strcmp(name, "array") == 0) {
        out = PlistValue::makeArray();
        for (const tinyxml2::XMLElement* child = e->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            PlistValue value;
            if (!parseValue(child, value, error)) return false;
            out.array().push_back(std::move(value));
        }
        return true;
    }
    // Dates have no type of their own: they are kept as text and written back as <string>.
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0) {
        out = PlistValue::makeString(elementText(e));
        return true;
    }
    if (std::strcmp(name, "data") == 0) {
        // Base64 text is kept as it stands (without the line breaks that usually wrap it).
        std::string text;
        for (char c : elementText(e))
            if (!isSpace(c)) text += c;
        out = PlistValue::makeString(text);
        return true;
    }
    if (std::strcmp(name, "integer") == 0) {
        long long v = 0;
        // An empty <integer> is an error too, since parseInteger rejects blank text.
        if (!parseInteger(elementText(e), v)) {
            error = where(e) + "<integer> holds \"" + elementText(e) + "\"";
            return false;
        }
        out = PlistValue::makeInteger(v);
        return true;
    }
    if (std::strcmp(name, "real") == 0) {
        double v = 0;
        if (!parseReal(elementText(e), v)) {
            error = where(e) + "<real> holds \"" + elementText(e) + "\"";
            return false;
        }
        out = PlistValue::makeReal(v);
        return true;
    }
    if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
        out = PlistValue::makeBool(name[0] == 't');
        return true;
    }
    error = where(e) + "unknown element <" + name + ">";
    return false;
}

void writeValue(const PlistValue& v, int depth, std::string& out) {
    std::string indent(static_cast<size_t>(depth), '\t');
    out += indent;
    switch (v.type()) {
        case PlistValue::Type::Dict:
            // The short form reads back as an empty dictionary, because parseValue finds no child
            // elements in it.
            if (v.dict().empty()) {
                out += "<dict/>\n";
                return;
            }
            out += "<dict>\n";
            for (const auto& [key, value] : v.dict()) {
                // Keys are indented one tab deeper than their <dict>, level with the values
                // written at depth + 1.
                out += indent + "\t<key>";
                out += escapeXml(key);
                out += "</key>\n";
                writeValue(value, depth + 1, out);
            }
            out += indent + "</dict>\n";
            return;
        case PlistValue::Type::Array:
            if (v.array().empty()) {
                out += "<array/>\n";
                return;
            }
            out += "<array>\n";
            for (const PlistValue& value : v.array()) writeValue(value, depth + 1, out);
            out += indent + "</array>\n";
            return;
        case PlistValue::Type::String:
            out += "<string>";
            out += escapeXml(v.asString());
            out += "</string>\n";
            return;
        case PlistValue::Type::Integer:
            out += "<integer>" + std::to_string(v.asInteger()) + "</integer>\n";
            return;
        case PlistValue::Type::Real:
            out += "<real>" + realToText(v.asReal()) + "</real>\n";
            return;
        case PlistValue::Type::Bool:
            out += v.asBool() ? "<true/>\n" : "<false/>\n";
            return;
        case PlistValue::Type::None:
            // Nothing to say; an empty string keeps the document well formed.
            out += "<string></string>\n";
            return;
    }
}

}  // namespace

const PlistValue* PlistValue::find(const std::string& key) const {
    if (m_type != Type::Dict) return nullptr;
    auto it = m_dict.find(key);
    // The pointer leads into this value's own dictionary, so it is good only while that entry
    // exists.
    return it == m_dict.end() ? nullptr : &it->second;
}

std::string PlistValue::asString(const std::string& fallback) const {
    switch (m_type) {
        case Type::String:
            return m_string;
        case Type::Integer:
            return std::to_string(m_integer);
        case Type::Real:
            return realToText(m_real);
        case Type::Bool:
            return m_bool ? "true" : "false";
        // Dictionaries, arrays and empty values have no text form and give the fallback.
        default:
            return fallback;
    }
}

long long PlistValue::asInteger(long long fallback) const {
    switch (m_type) {
        case Type::Integer:
            return m_integer;
        case Type::Bool:
            return m_bool ? 1 : 0;
        // The limits lie just inside the long long range of about 9.223e18, because casting a
        // double from outside it is undefined. Within them 2.9 gives 2 and -2.9 gives -2.
        case Type::Real:
            // Truncates toward zero; a value no integer can hold gives the fallback.
            if (std::isfinite(m_real) && m_real > -9.2e18 && m_real < 9.2e18)
                return static_cast<long long>(m_real);
            return fallback;
        case Type::String: {
            long long i = 0;
            // Integer parsing comes first to keep all the digits: 9007199254740993 would lose its
            // last one on the way through a double. Text such as "3.7" or "1e3" then takes the
            // second route and gives 3 or 1000.
            if (parseInteger(m_string, i)) return i;
            double d = 0;
            if (parseReal(m_string, d) && std::isfinite(d) && d > -9.2e18 && d < 9.2e18)
                return static_cast<long long>(d);
            return fallback;
        }
        default:
            return fallback;
    }
}

double PlistValue::asReal(double fallback) const {
    switch (m_type) {
        case Type::Real:
            return m_real;
        case Type::Integer:
            // Integers beyond 2^53 may be rounded here.
            return static_cast<double>(m_integer);
        case Type::Bool:
            return m_bool ? 1.0 : 0.0;
        case Type::String: {
            double d = 0;
            return parseReal(m_string, d) ? d : fallback;
        }
        default:
            return fallback;
    }
}

bool PlistValue::asBool(bool fallback) const {
    switch (m_type) {
        case Type::Bool:
            return m_bool;
        case Type::Integer:
            return m_integer != 0;
        case Type::Real:
            return m_real != 0.0;
        case Type::String: {
            std::string t = trimmed(m_string);
            // Only these spellings count as words: "True" is neither listed nor a number and gives
            // the fallback. Numeric text follows the number rule, so "0" is false and "2" is true.
            if (t == "true" || t == "TRUE" || t == "YES" || t == "yes") return true;
            if (t == "false" || t == "FALSE" || t == "NO" || t == "no") return false;
            double d = 0;
            if (parseReal(t, d)) return d != 0.0;
            return fallback;
        }
        default:
            return fallback;
    }
}

bool parsePlist(const std::string& xml, PlistValue& out, std::string* error) {
    std::string message;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        message = std::string("not well-formed XML (") + doc.ErrorStr() + ")";
    } else {
        const tinyxml2::XMLElement* root = doc.RootElement();
        const tinyxml2::XMLElement* valueElement = nullptr;
        if (!root) {
            message = "no root element";
        } else if (std::strcmp(root->Name(), "plist") == 0) {
            // Only the first element inside <plist> is read; further ones are ignored.
            valueElement = root->FirstChildElement();
            if (!valueElement) message = "empty <plist>";
        } else {
            valueElement = root;  // a bare value document
        }
        PlistValue value;
        // out is assigned only after the whole tree has parsed, so a failed call leaves the
        // caller's value as it was.
        if (valueElement && parseValue(valueElement, value, message)) {
            out = std::move(value);
            return true;
        }
    }
    // Callers that do not want the message may pass null.
    if (error) *error = message;
    return false;
}

bool loadPlistFile(const std::string& name, PlistValue& out) {
    std::string data;
    if (!FileUtils::getInstance()->getFileData(name, data)) {
        logError("cannot read property list %s", name.c_str());
        return false;
    }
    std::string error;
    // As parsePlist leaves out alone on failure, values set before this call survive a missing or
    // damaged file.
    if (!parsePlist(data, out, &error)) {
        logError("damaged property list %s: %s", name.c_str(), error.c_str());
        return false;
    }
    return true;
}

std::string escapeXml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Unsigned, so that UTF-8 bytes above 0x7F do not turn negative where char is signed and get
    // taken for control characters. They are copied unchanged.
    for (unsigned char c : text) {
        switch (c) {
            // One pass over the input means the ampersands written here are not escaped a second
            // time: "a&b" becomes "a&amp;b".
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                if (c < 0x20 && c != '\t' && c != '\n') {
                    // Carriage returns and other control bytes would not survive an XML reader as is.
                    char buf[8];
                    // A carriage return becomes "&#xD;". The longest result, such as "&#x1F;", has
                    // six characters and fits the buffer with its terminator.
                    std::snprintf(buf, sizeof buf, "&#x%X;", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

std::string writePlist(const PlistValue& root) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<plist version=\"1.0\">\n";
    // The root value starts at depth 0, so it is not indented inside <plist>.
    writeValue(root, 0, out);
    out += "</plist>\n";
    return out;
}

}  // namespace engine
