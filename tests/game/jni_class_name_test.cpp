// The cross-promotion class name the host sets: taken when it is a plain class name in slash form,
// refused with one log line otherwise (JNI's FindClass aborts on text it cannot read).
#include <gtest/gtest.h>
#include <ostream>

#include <string>
#include <vector>

#include "JniUtils.h"
#include "engine/Log.h"

namespace {

// Seeds the setter with a good name, hands it each candidate and compares the return value, the
// stored name and the Error lines. A refusal must leave the seeded name in place and log one line,
// while an accepted name replaces it without an Error line. The stored name and the log sink
// outlive a test, so each test puts back what it changed.
struct NameCase {
    const char* label;
    std::string name;
    bool taken;
};

// How ctest and failure messages name a case.
inline void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.label;
}

class ClassNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ClassNameTest, OnlyPlainNamesInSlashFormAreTaken) {
    std::vector<std::string> errors;
    // The sink writes into a local vector, so the earlier sink has to be back before this function
    // returns.
    engine::LogSink previous = engine::setLogSink([&](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::Error) errors.push_back(line);
    });
    JniUtils::SetMoreExchangeClassName("com/example/Before");
    const bool taken = JniUtils::SetMoreExchangeClassName(GetParam().name);
    const std::string now = JniUtils::MORE_EXCHANGE_CLASS_NAME;
    // The empty name restores the default, which is why the value under test is copied out first.
    JniUtils::SetMoreExchangeClassName("");
    engine::setLogSink(previous);
    EXPECT_EQ(taken, GetParam().taken);
    EXPECT_EQ(now, GetParam().taken ? GetParam().name : std::string("com/example/Before"));
    // Fatal on a wrong count, because errors[0] is read next.
    ASSERT_EQ(errors.size(), GetParam().taken ? 0u : 1u);
    if (!GetParam().taken) {
        EXPECT_NE(errors[0].find("refused"), std::string::npos) << errors[0];
    }
}

// zero_byte passes its length, 10: as a plain C string it would end at the zero and leave com/Pro,
// a well-formed name.
INSTANTIATE_TEST_SUITE_P(
    Names, ClassNameTest,
    ::testing::Values(
        NameCase{"plain", "com/example/Promo", true}, NameCase{"inner", "com/example/Promo$Inner_2", true},
        NameCase{"latin1", "com/example/Pr\xc3\xb6mo", false},
        NameCase{"supplementary", "com/example/Promo\xf0\x9f\x8d\x8e", false},
        NameCase{"broken_utf8", "com/example/\xff", false}, NameCase{"empty_part", "com//Promo", false},
        NameCase{"leading_slash", "/com/Promo", false}, NameCase{"trailing_slash", "com/Promo/", false},
        NameCase{"descriptor", "Lcom/Promo;", false}, NameCase{"array", "[Lcom/Promo", false},
        NameCase{"digit_first", "com/9Promo", false},
        NameCase{"zero_byte", std::string("com/Pro\0mo", 10), false}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

TEST(ClassNameDefault, AnEmptyNameRestoresTheDefault) {
    JniUtils::SetMoreExchangeClassName("com/example/Other");
    EXPECT_TRUE(JniUtils::SetMoreExchangeClassName(""));
    EXPECT_EQ(JniUtils::MORE_EXCHANGE_CLASS_NAME, JniUtils::DEFAULT_MORE_EXCHANGE_CLASS_NAME);
}

}  // namespace
