#include "startmenu/calculator.h"

#include <cmath>

namespace Calculator {

namespace {

// A recursive descent over one character per token.
class CalculationReader final {
public:
    explicit CalculationReader(const QString& tokens) : tokens_(tokens) {}

    std::optional<double> whole()
    {
        const std::optional<double> value = expr();
        if (!value || position_ != tokens_.size())
            return std::nullopt;
        return value;
    }

private:
    // One level deeper; false beyond the bound.
    struct Depth {
        explicit Depth(int& depth) : depth_(depth) { ++depth_; }
        ~Depth() { --depth_; }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
        bool tooDeep() const { return depth_ > maxDepth; }
        int& depth_;
    };

    bool next(QChar c) const { return position_ < tokens_.size() && tokens_[position_] == c; }

    std::optional<double> expr()
    {
        std::optional<double> value = term();
        while (value && (next(QLatin1Char('+')) || next(QLatin1Char('-')))) {
            const bool plus = tokens_[position_++] == QLatin1Char('+');
            const std::optional<double> right = term();
            if (!right)
                return std::nullopt;
            value = plus ? *value + *right : *value - *right;
        }
        return value;
    }

    std::optional<double> term()
    {
        std::optional<double> value = power();
        while (value && (next(QLatin1Char('*')) || next(QLatin1Char('/')))) {
            const bool times = tokens_[position_++] == QLatin1Char('*');
            const std::optional<double> right = power();
            if (!right)
                return std::nullopt;
            value = times ? *value * *right : *value / *right;
        }
        return value;
    }

    std::optional<double> power()
    {
        const std::optional<double> base = factor();
        if (!base || !next(QLatin1Char('^')))
            return base;
        ++position_;
        const Depth depth(depth_);
        if (depth.tooDeep())
            return std::nullopt;
        const std::optional<double> exponent = power();
        if (!exponent)
            return std::nullopt;
        return std::pow(*base, *exponent);
    }

    std::optional<double> factor()
    {
        if (next(QLatin1Char('-'))) {
            ++position_;
            const Depth depth(depth_);
            if (depth.tooDeep())
                return std::nullopt;
            const std::optional<double> value = factor();
            return value ? std::optional<double>(-*value) : std::nullopt;
        }
        if (next(QLatin1Char('('))) {
            ++position_;
            const Depth depth(depth_);
            if (depth.tooDeep())
                return std::nullopt;
            const std::optional<double> value = expr();
            if (!value || !next(QLatin1Char(')')))
                return std::nullopt;
            ++position_;
            return value;
        }
        std::optional<double> value = number();
        if (value && next(QLatin1Char('%'))) {
            ++position_;
            *value /= 100;
        }
        return value;
    }

    std::optional<double> number()
    {
        const qsizetype start = position_;
        while (position_ < tokens_.size() &&
               (tokens_[position_].isDigit() || tokens_[position_] == QLatin1Char('.')))
            ++position_;
        const QStringView run = QStringView(tokens_).mid(start, position_ - start);
        if (run.isEmpty() || run.count(QLatin1Char('.')) > 1 || run == QLatin1String("."))
            return std::nullopt;
        bool ok = false;
        const double value = run.toDouble(&ok);
        return ok ? std::optional<double>(value) : std::nullopt;
    }

    const QString& tokens_;
    qsizetype position_ = 0;
    int depth_ = 0;
};

} // namespace

std::optional<double> evaluate(const QString& text)
{
    QString tokens = text;
    tokens.replace(QLatin1Char(','), QLatin1Char('.'));
    tokens.replace(QChar(0x00D7), QLatin1Char('*'));
    tokens.replace(QChar(0x00F7), QLatin1Char('/'));
    tokens.remove(QLatin1Char(' '));
    if (tokens.isEmpty())
        return std::nullopt;
    static const QString allowed = QStringLiteral("0123456789.+-*/()%^");
    static const QString operators = QStringLiteral("+-*/^%");
    bool anyOperator = false;
    for (const QChar c : std::as_const(tokens)) {
        if (!allowed.contains(c))
            return std::nullopt;
        anyOperator = anyOperator || operators.contains(c);
    }
    if (!anyOperator)
        return std::nullopt;
    return CalculationReader(tokens).whole();
}

} // namespace Calculator
