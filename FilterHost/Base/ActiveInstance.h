#pragma once

namespace FilterHost {

// The callbacks of the plug-in interface carry no context pointer, so each service that
// answers them is made current for the length of a plug-in call. Constructing an
// ActiveInstance makes instance the current one; destroying it restores the previous one.
template <class T>
class ActiveInstance {
public:
    explicit ActiveInstance(T& instance) : previous_(current_) { current_ = &instance; }
    ~ActiveInstance() { current_ = previous_; }
    ActiveInstance(const ActiveInstance&) = delete;
    ActiveInstance& operator=(const ActiveInstance&) = delete;

    // The service answering callbacks now, or null outside a plug-in call.
    static T* Current() { return current_; }

private:
    T* previous_;
    static inline T* current_ = nullptr;
};

}  // namespace FilterHost
