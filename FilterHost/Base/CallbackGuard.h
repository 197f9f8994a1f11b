#pragma once

#include "FilterAPI/FilterTypes.h"
#include "FilterHost/Base/ActiveInstance.h"
#include "FilterHost/Base/HostLog.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <type_traits>

namespace FilterHost {

// Runs the work of one C callback on the service that is current (ActiveInstance<Service>),
// logs the call with its arguments and answer, and keeps every exception inside: out of memory
// answers FILTER_ERR_MEMORY, anything else is reported and answers FILTER_ERR_HOST_CAPABILITY
// (callbacks that answer no result code answer fallback). Without a current service the answer
// is fallback. Service provides HostLog& Log().
template <class Service>
class CallbackGuard {
public:
    template <class Answer, class Arguments, class Work>
    static Answer Run(const char* call, Answer fallback, Arguments&& arguments, Work&& work) {
        Service* service = ActiveInstance<Service>::Current();
        if (!service)
            return fallback;
        HostLog& log = service->Log();
        Answer answer = fallback;
        try {
            answer = work(*service);
        } catch (const std::bad_alloc&) {
            answer = Failure(fallback, FILTER_ERR_MEMORY);
        } catch (const std::exception& error) {
            log.Problem(std::string(call) + ": " + error.what());
            answer = Failure(fallback, FILTER_ERR_HOST_CAPABILITY);
        }
        if (log.Enabled())
            log.Call(std::string(call) + "(" + arguments() + ") -> " + Describe(answer));
        return answer;
    }

    // A number, or a pointer in hexadecimal ("null" for none), for log lines.
    template <class Value>
    static std::string Describe(Value value) {
        if constexpr (std::is_pointer_v<Value>) {
            char text[32];
            std::snprintf(text, sizeof text, "%p", static_cast<const void*>(value));
            return value ? text : "null";
        } else {
            return std::to_string(value);
        }
    }

private:
    template <class Answer>
    static Answer Failure(Answer fallback, FilterResult code) {
        if constexpr (std::is_same_v<Answer, FilterResult>)
            return code;
        else
            return fallback;
    }
};

}  // namespace FilterHost
