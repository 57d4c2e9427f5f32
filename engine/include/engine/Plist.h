#pragma once
// Property lists in the XML plist format: dict, array, string, integer, real, true and false.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class PlistValue {
public:
    enum class Type { None, Dict, Array, String, Integer, Real, Bool };
    using Dict = std::map<std::string, PlistValue>;
    using Array = std::vector<PlistValue>;

    PlistValue() = default;
    static PlistValue makeDict() {
        PlistValue v;
        v.m_type = Type::Dict;
        return v;
    }
    static PlistValue makeArray() {
        PlistValue v;
        v.m_type = Type::Array;
        return v;
    }
    static PlistValue makeString(std::string s) {
        PlistValue v;
        v.m_type = Type::String;
        v.m_string = std::move(s);
        return v;
    }
    static PlistValue makeInteger(long long i) {
        PlistValue v;
        v.m_type = Type::Integer;
        v.m_integer = i;
        return v;
    }
    static PlistValue makeReal(double d) {
        PlistValue v;
        v.m_type = Type::Real;
        v.m_real = d;
        return v;
    }
    static PlistValue makeBool(bool b) {
        PlistValue v;
        v.m_type = Type::Bool;
        v.m_bool = b;
        return v;
    }

    Type type() const { return m_type; }
    bool isDict() const { return m_type == Type::Dict; }
    bool isArray() const { return m_type == Type::Array; }

    Dict& dict() { return m_dict; }
    const Dict& dict() const { return m_dict; }
    Array& array() { return m_array; }
    const Array& array() const { return m_array; }
    // The value under `key` of a dict, or nullptr.
    const PlistValue* find(const std::string& key) const;

    // Conversions are lenient the way sheet readers need them: a string holding a number gives
    // that number, an integer gives a real and so on; anything else gives the fallback.
    std::string asString(const std::string& fallback = "") const;
    long long asInteger(long long fallback = 0) const;
    double asReal(double fallback = 0.0) const;
    bool asBool(bool fallback = false) const;

private:
    Type m_type = Type::None;
    Dict m_dict;
    Array m_array;
    std::string m_string;
    long long m_integer = 0;
    double m_real = 0.0;
    bool m_bool = false;
};

// Parses a plist document; on failure returns false and says why in `error`.
bool parsePlist(const std::string& xml, PlistValue& out, std::string* error = nullptr);
// Reads and parses a plist file found through FileUtils; on failure logs one line naming the file.
bool loadPlistFile(const std::string& name, PlistValue& out);
// Writes a plist document (used for saved settings and by tools).
std::string writePlist(const PlistValue& root);
// Escapes text for XML element content or a quoted attribute (&, <, >, " and control bytes).
std::string escapeXml(const std::string& text);

}  // namespace engine
