// Holds the probe's own touching of a frame's pages to its order: with one
// page of a region made inaccessible, touching the region faults in that
// page, having touched every page the stack reaches before it and none that
// it reaches after it.
#include "platform/frame_pages.hpp"

#include <gtest/gtest.h>

#include <csetjmp>
#include <csignal>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

sigjmp_buf after_fault;
void* volatile fault_address = nullptr;

// The signature sigaction's handler has.
// cppcheck-suppress constParameterCallback
void on_fault(int /*signal*/, siginfo_t* info, void* /*context*/)
{
    fault_address = info->si_addr;
    siglongjmp(after_fault, 1);
}

// Where the inaccessible page lies, counted in the order the stack reaches
// the region's pages: from its top where the stack grows downward.
class FramePages : public testing::TestWithParam<std::size_t> {};

constexpr std::size_t REGION_PAGES = 8;

TEST_P(FramePages, TouchesEveryPageInTheOrderTheStackGrows)
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    ASSERT_GE(page, FRAME_TOUCH_STEP);
    const std::size_t length = REGION_PAGES * page;
    void* mapped =
        mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* region = static_cast<unsigned char*>(mapped);
    std::memset(region, 0xFF, length);
    // The page's index from the region's low end.
    auto low_index = [](std::size_t in_growth_order) {
        return STACK_GROWS_UP ? in_growth_order : REGION_PAGES - 1 - in_growth_order;
    };
    const std::size_t hole = GetParam();
    ASSERT_EQ(mprotect(region + low_index(hole) * page, page, PROT_NONE), 0);

    struct sigaction action = {};
    action.sa_sigaction = on_fault;
    action.sa_flags = SA_SIGINFO;
    struct sigaction saved_segv = {};
    struct sigaction saved_bus = {};
    sigaction(SIGSEGV, &action, &saved_segv);
    sigaction(SIGBUS, &action, &saved_bus);
    fault_address = nullptr;
    // A ballast need not begin or end on a page: this one reaches only a few
    // bytes into the region's last page in the order the stack grows, so
    // that steps of a page from its other end pass that page over.
    const std::size_t frame_size = (REGION_PAGES - 1) * page;
    unsigned char* frame = STACK_GROWS_UP ? region + 3 : region + page - 3;
    if (sigsetjmp(after_fault, 1) == 0) {
        touch_pages_in_growth_order(frame, frame_size);
    }
    sigaction(SIGSEGV, &saved_segv, nullptr);
    sigaction(SIGBUS, &saved_bus, nullptr);

    auto* hole_start = region + low_index(hole) * page;
    const auto* faulted = static_cast<unsigned char*>(fault_address);
    EXPECT_TRUE(faulted >= hole_start && faulted < hole_start + page)
        << "the touching went past the inaccessible page without touching it";
    mprotect(hole_start, page, PROT_READ | PROT_WRITE);
    for (std::size_t i = 0; i < REGION_PAGES; ++i) {
        if (i == hole) {
            continue;
        }
        const unsigned char* start = region + low_index(i) * page;
        const bool touched = std::memchr(start, 0, page) != nullptr;
        EXPECT_EQ(touched, i < hole) << "page " << i << " in the order the stack grows";
    }
    munmap(region, length);
}

INSTANTIATE_TEST_SUITE_P(InaccessiblePage, FramePages, testing::Values(0, 3, REGION_PAGES - 1));

} // namespace
