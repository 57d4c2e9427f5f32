#pragma once
// Parameter substitution for SVG templates: "${name}" is replaced by the parameter's text and
// "${expression}" by the value of a small arithmetic expression over numeric parameters.

#include <functional>
#include <map>
#include <string>

namespace assetbuilder {

using Params = std::map<std::string, std::string>;

// Evaluates an expression of numbers, parameter names, + - * / %, parentheses, comparison
// operators (giving 1 or 0), the ternary "c ? a : b" and the functions sin, cos (degrees), sqrt,
// abs, min, max, floor, round, mod. Returns false and sets `error` on a malformed expression or
// an unknown or non-numeric name.
bool evaluate(const std::string& expression, const Params& params, double& out, std::string& error);

// Formats a number the way SVG wants it: at most four decimals, no trailing zeros.
std::string formatNumber(double value);

// Gives the text of another template by file name, or nullptr when there is none.
using TemplateSource = std::function<const std::string*(const std::string& name)>;

// Replaces every "${...}" of `text`. A bare parameter name gives the parameter's text as is;
// "${@name}" inserts the template file named by parameter `name` (substituted with the same
// parameters); anything else is evaluated. Returns false on the first failure, naming it in `error`.
bool substitute(const std::string& text, const Params& params, std::string& out, std::string& error,
                const TemplateSource& source = nullptr, int depth = 0);

}  // namespace assetbuilder
