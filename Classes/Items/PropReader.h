#pragma once
// Readers for the texts of an item's property map. Integers are read with atoi, decimals with
// strtod; booleans are exactly "TRUE" or "FALSE". A decimal that is not a finite number, or is far
// beyond any magnitude a level uses, is reported against the item and treated as absent, so the
// caller's default applies.

#include <string>

#include "PropMap.h"

namespace PropReader {

bool Has(const PropMap& props, const std::string& key);
// The value, or the empty text when the key is absent.
std::string Text(const PropMap& props, const std::string& key);
// atoi of the value; 0 when absent.
int Int(const PropMap& props, const std::string& key);
bool IsTrue(const PropMap& props, const std::string& key);
bool IsFalse(const PropMap& props, const std::string& key);
// True with `out` set when the text is a usable decimal number.
bool Decimal(const std::string& text, float& out);
// True with `out` set when the key is present and its value is a usable number.
bool Float(const PropMap& props, const std::string& key, const std::string& itemName, float& out);
// The value, or `fallback` when absent or not finite.
float FloatOr(const PropMap& props, const std::string& key, const std::string& itemName, float fallback);

}  // namespace PropReader
