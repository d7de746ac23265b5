#pragma once

#include <QString>

#include <optional>

// Simple arithmetic typed into the start menu's search: + - * / ^ (grouping from the right),
// a minus sign before a factor, parentheses, "%" after a number (divides it by 100), "," as
// the decimal point, "×" and "÷" for "*" and "/". A pure function.
namespace Calculator {

// The deepest nesting of parentheses, signs and powers: anything beyond gives no value, so no
// text can exhaust the stack.
inline constexpr int maxDepth = 64;

// The value of a calculation; none when the text is not one (no operator, a character outside
// the arithmetic, a malformed number, a dangling operator, an unclosed parenthesis, something
// left over, or a text beyond the bounds). A division by zero gives an infinite or undefined
// value.
std::optional<double> evaluate(const QString& text);

} // namespace Calculator
