// An exception that ends a call in the windows object, carried over the C entry as a status and
// thrown again on the module's side as the module's entry reports it.

#include "OVHostPS/Host.h"
#include "OVHostPS/Interrupted.h"
#include "Zindle/WindowsCall/WindowsCall.h"
#include "Zindle/WindowsCall/WindowsOutcome.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

namespace {

using namespace Zindle;

template <class Raise>
WindowsCall CallEndedBy(Raise raise) {
    WindowsCall call;
    try {
        raise();
    } catch (...) {
        WindowsOutcome::Catch(call);
    }
    return call;
}

// The message the module's side gets from a call that failed with a reason.
std::string RethrownMessage(const WindowsCall& call) {
    try {
        WindowsOutcome::Rethrow(call);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(nothing thrown)";
}

TEST(WindowsOutcome, EachKindOfFailureIsThrownAgainAsItsKind) {
    const WindowsCall memory = CallEndedBy([] { throw std::bad_alloc(); });
    EXPECT_EQ(memory.status, WindowsStatus::OutOfMemory);
    EXPECT_THROW(WindowsOutcome::Rethrow(memory), std::bad_alloc);

    const WindowsCall cancelled = CallEndedBy([] { throw OV::Interrupted(); });
    EXPECT_EQ(cancelled.status, WindowsStatus::Interrupted);
    EXPECT_THROW(WindowsOutcome::Rethrow(cancelled), OV::Interrupted);

    const WindowsCall resultSet = CallEndedBy([] { throw OV::Host::PS::Host::ErrorAlreadySet(); });
    EXPECT_EQ(resultSet.status, WindowsStatus::ResultSet);
    EXPECT_THROW(WindowsOutcome::Rethrow(resultSet), OV::Host::PS::Host::ErrorAlreadySet);
}

// A message in a standard exception comes back as the same text; any other exception as the
// entry's "Unknown error".
TEST(WindowsOutcome, AReasonComesBackAsItsText) {
    const WindowsCall standard =
        CallEndedBy([] { throw std::invalid_argument("No display: the dialog cannot be shown"); });
    EXPECT_EQ(standard.status, WindowsStatus::Failed);
    EXPECT_EQ(RethrownMessage(standard), "No display: the dialog cannot be shown");

    const WindowsCall unknown = CallEndedBy([] { throw 42; });
    EXPECT_EQ(unknown.status, WindowsStatus::Failed);
    EXPECT_EQ(RethrownMessage(unknown), "Unknown error");
}

TEST(WindowsOutcome, ACallThatIsDoneOrShowedNoWindowThrowsNothing) {
    WindowsCall call;
    call.status = WindowsStatus::Done;
    EXPECT_NO_THROW(WindowsOutcome::Rethrow(call));
    call.status = WindowsStatus::NotShown;
    EXPECT_NO_THROW(WindowsOutcome::Rethrow(call));
}

// A call nobody answered (the status it starts with) is a failure, never a success.
TEST(WindowsOutcome, AnUnansweredCallIsAFailure) {
    EXPECT_EQ(WindowsCall().status, WindowsStatus::Failed);
    EXPECT_THROW(WindowsOutcome::Rethrow(WindowsCall()), std::runtime_error);
}

}  // namespace
