/*
 * Copies template text and replaces each placeholder with a parameter's text, another template
 * expanded by recursion, or a computed number. Numbers come from a recursive-descent parser that
 * calculates while it reads, with one method per precedence level, from the ternary down to single
 * values, and no syntax tree. The levels share a read position and the first error message. After
 * an error they still return some number, and the outermost call reports the failure.
 */
#include "Template.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace assetbuilder {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Holds references to the expression and the parameters, so both must outlive it. One object
// serves one parse, since neither the position nor the error is reset.
class Parser {
public:
    Parser(const std::string& text, const Params& params) : m_text(text), m_params(params) {}

    bool parse(double& out, std::string& error) {
        out = ternary();
        skipSpace();
        // Text left after a complete expression is an error, so "2 3" fails at the 3 instead of
        // giving 2.
        if (m_error.empty() && m_pos != m_text.size()) fail("unexpected '" + m_text.substr(m_pos, 1) + "'");
        error = m_error;
        return m_error.empty();
    }

private:
    void fail(const std::string& why) {
        // Keeping the first message stops follow-on failures, met while the calls unwind, from
        // hiding the cause.
        if (m_error.empty()) m_error = why + " in expression '" + m_text + "'";
    }
    void skipSpace() {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
    }
    // Moves past the token only on a match, so callers can try alternatives in turn. It compares
    // characters without looking for a longer operator.
    bool take(const char* token) {
        skipSpace();
        size_t n = std::char_traits<char>::length(token);
        if (m_text.compare(m_pos, n, token) == 0) {
            m_pos += n;
            return true;
        }
        return false;
    }
    double ternary() {
        double c = comparison();
        if (take("?")) {
            // Both branches are computed whatever the condition says, because parsing and
            // calculating are one step: "1 ? 2 : 1/0" still fails with a division by zero.
            double a = ternary();
            if (!take(":")) fail("missing ':'");
            double b = ternary();
            return c != 0.0 ? a : b;
        }
        return c;
    }
    double comparison() {
        double a = sum();
        for (;;) {
            // The two-character operators must be tried before "<" and ">", or "a<=b" would take
            // "<" and then meet "=" where a value should start. Each result feeds the next
            // comparison: 3 > 2 > 1 becomes 1 > 1, which is 0.
            if (take("<="))
                a = a <= sum() ? 1 : 0;
            else if (take(">="))
                a = a >= sum() ? 1 : 0;
            else if (take("=="))
                a = a == sum() ? 1 : 0;
            else if (take("!="))
                a = a != sum() ? 1 : 0;
            else if (take("<"))
                a = a < sum() ? 1 : 0;
            else if (take(">"))
                a = a > sum() ? 1 : 0;
            else
                return a;
        }
    }
    double sum() {
        double a = product();
        // The loop groups from the left, so 10 - 4 - 3 is 3 and not 9.
        for (;;) {
            if (take("+"))
                a += product();
            else if (take("-"))
                a -= product();
            else
                return a;
        }
    }
    double product() {
        double a = unary();
        for (;;) {
            if (take("*")) {
                a *= unary();
            } else if (take("/")) {
                double b = unary();
                if (b == 0.0) {
                    fail("division by zero");
                    return 0.0;
                }
                a /= b;
            } else if (take("%")) {
                double b = unary();
                if (b == 0.0) {
                    fail("division by zero");
                    return 0.0;
                }
                // The remainder keeps the sign of the left side: -7 % 5 is -2, unlike mod(-7, 5).
                a = std::fmod(a, b);
            } else {
                return a;
            }
        }
    }
    double unary() {
        if (take("-")) return -unary();
        if (take("+")) return unary();
        return primary();
    }
    double primary() {
        skipSpace();
        if (m_pos >= m_text.size()) {
            fail("unexpected end");
            return 0.0;
        }
        if (take("(")) {
            double v = ternary();
            if (!take(")")) fail("missing ')'");
            return v;
        }
        char c = m_text[m_pos];
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
            const char* begin = m_text.c_str() + m_pos;
            char* end = nullptr;
            // strtod decides where the number ends, so an exponent form such as 2e3 is read as one
            // number.
            double v = std::strtod(begin, &end);
            m_pos += static_cast<size_t>(end - begin);
            return v;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t start = m_pos;
            while (m_pos < m_text.size() &&
                   (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_'))
                ++m_pos;
            std::string name = m_text.substr(start, m_pos - start);
            // A name followed by "(" is a function call even when a parameter has the same name.
            if (take("(")) return call(name);
            auto it = m_params.find(name);
            if (it == m_params.end()) {
                fail("unknown name '" + name + "'");
                return 0.0;
            }
            const char* begin = it->second.c_str();
            char* end = nullptr;
            double v = std::strtod(begin, &end);
            // The parameter's whole text must be numeric: "12px" stops at the p and is refused,
            // and so is an empty value.
            if (end == begin || *end != '\0') {
                fail("'" + name + "' is not a number");
                return 0.0;
            }
            return v;
        }
        fail("unexpected '" + std::string(1, c) + "'");
        ++m_pos;
        return 0.0;
    }
    double call(const std::string& name) {
        std::vector<double> args;
        if (!take(")")) {
            for (;;) {
                args.push_back(ternary());
                if (take(")")) break;
                if (!take(",")) {
                    fail("missing ',' or ')'");
                    return 0.0;
                }
            }
        }
        // A wrong count records an error and returns false, so args is not indexed past its end.
        // The remaining names then fail to match, and the last check leaves the count error in
        // place.
        auto need = [&](size_t n) {
            if (args.size() != n) {
                fail(name + " takes " + std::to_string(n) + " arguments");
                return false;
            }
            return true;
        };
        if (name == "sin" && need(1)) return std::sin(args[0] * kPi / 180.0);
        if (name == "cos" && need(1)) return std::cos(args[0] * kPi / 180.0);
        // The sign is dropped first, so sqrt(-9) gives 3 and not NaN.
        if (name == "sqrt" && need(1)) return std::sqrt(std::fabs(args[0]));
        if (name == "abs" && need(1)) return std::fabs(args[0]);
        if (name == "floor" && need(1)) return std::floor(args[0]);
        if (name == "round" && need(1)) return std::round(args[0]);
        if (name == "min" && need(2)) return std::fmin(args[0], args[1]);
        if (name == "max" && need(2)) return std::fmax(args[0], args[1]);
        if (name == "mod" && need(2)) {
            if (args[1] == 0.0) {
                fail("division by zero");
                return 0.0;
            }
            double r = std::fmod(args[0], args[1]);
            // Moves a negative remainder into the range from 0 up to the divisor's size: for
            // mod(-7, 5), fmod gives -2 and adding 5 gives 3.
            return r < 0 ? r + std::fabs(args[1]) : r;
        }
        if (m_error.empty()) fail("unknown function '" + name + "'");
        return 0.0;
    }

    const std::string& m_text;
    const Params& m_params;
    size_t m_pos = 0;
    std::string m_error;
};

bool isIdentifier(const std::string& s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

}  // namespace

bool evaluate(const std::string& expression, const Params& params, double& out, std::string& error) {
    Parser parser(expression, params);
    return parser.parse(out, error);
}

std::string formatNumber(double value) {
    if (!std::isfinite(value)) return "0";
    // Values that would round to zero become exactly 0, so a tiny negative does not print with a
    // minus sign.
    if (std::fabs(value) < 0.00005) value = 0.0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", value);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The point stops the stripping of zeros, so 100.0000 becomes "100." and then "100", with the
    // zeros of the whole part kept.
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

bool substitute(const std::string& text, const Params& params, std::string& out, std::string& error,
                const TemplateSource& source, int depth) {
    // The output is emptied before the text is read, so the two must be different strings. After a
    // failure it holds just the part finished so far.
    out.clear();
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        size_t open = text.find("${", pos);
        if (open == std::string::npos) {
            out.append(text, pos, std::string::npos);
            break;
        }
        out.append(text, pos, open - pos);
        size_t close = text.find('}', open + 2);
        if (close == std::string::npos) {
            error = "unterminated ${ at offset " + std::to_string(open);
            return false;
        }
        std::string inner = text.substr(open + 2, close - open - 2);
        if (!inner.empty() && inner[0] == '@') {
            auto named = params.find(inner.substr(1));
            if (named == params.end()) {
                error = "no parameter '" + inner.substr(1) + "' naming a template to insert";
                return false;
            }
            const std::string* part = source ? source(named->second) : nullptr;
            if (!part) {
                error = "no template '" + named->second + "' to insert";
                return false;
            }
            // The outermost call has depth 0, so four nested levels of insertion are allowed. A
            // template that inserts itself ends in this error instead of endless recursion.
            if (depth >= 4) {
                error = "templates inserted too deeply at '" + named->second + "'";
                return false;
            }
            std::string inserted;
            // The nested call clears its output, so it needs a string of its own; passing `out`
            // would lose the text built so far.
            if (!substitute(*part, params, inserted, error, source, depth + 1)) return false;
            out += inserted;
            pos = close + 1;
            continue;
        }
        auto it = params.find(inner);
        // The parameter's text need not be numeric and is not scanned again for placeholders. A
        // parameter called "a-b" is no identifier, so "${a-b}" is a subtraction. An unknown name
        // goes on to evaluate, which reports it.
        if (isIdentifier(inner) && it != params.end()) {
            out += it->second;
        } else {
            double v = 0.0;
            if (!evaluate(inner, params, v, error)) return false;
            out += formatNumber(v);
        }
        pos = close + 1;
    }
    return true;
}

}  // namespace assetbuilder
