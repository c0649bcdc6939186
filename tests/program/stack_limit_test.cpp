// Holds the stack limit the probe sets to the reservation whatever limits
// it starts with: the situations can set only hard limits the tests' own
// hard limit allows, and an unlimited one only where that is unlimited too.
#include "platform/stack_limit_linux.hpp"
#include "platform/stack_reservation.hpp"

#include <gtest/gtest.h>

namespace {

constexpr rlim_t R = STACK_RESERVATION;
constexpr rlim_t NONE = RLIM_INFINITY;

struct LimitCase {
    const char* name;
    rlimit given;
    rlimit wanted;
};

void PrintTo(const LimitCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReservedStackLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(ReservedStackLimit, SoftLimitIsTheReservationOrTheHardLimitBelowIt)
{
    const LimitCase& c = GetParam();
    const rlimit got = stack_limit_for_reservation(c.given);
    EXPECT_EQ(got.rlim_cur, c.wanted.rlim_cur);
    EXPECT_EQ(got.rlim_max, c.wanted.rlim_max);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, ReservedStackLimit,
    testing::Values(LimitCase{"both_unlimited", {NONE, NONE}, {R, NONE}},
                    LimitCase{"soft_above_hard_unlimited", {8 * R, NONE}, {R, NONE}},
                    LimitCase{"soft_below_hard_unlimited", {R / 4, NONE}, {R, NONE}},
                    LimitCase{"hard_above", {8 * R, 8 * R}, {R, 8 * R}},
                    LimitCase{"hard_at", {R / 2, R}, {R, R}},
                    LimitCase{"hard_below", {R / 4, R / 2}, {R / 2, R / 2}}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

} // namespace
