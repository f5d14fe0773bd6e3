#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

// A server's answer held back until the test lets it go: the handler waits in
// Hold(), the test sees the request there (arrivals()) and lets every held
// answer go with Release(). The destructor releases too, and a handler waking
// in Hold() needs nothing of this object any more, so a HeldAnswer declared
// after its server (and so destroyed before it) never keeps the server's stop
// waiting, even when a test ends early on a failed check.
class HeldAnswer {
public:
    HeldAnswer() : m_gate(std::make_shared<Gate>()) {}
    ~HeldAnswer() { Release(); }

    HeldAnswer(const HeldAnswer&) = delete;
    HeldAnswer& operator=(const HeldAnswer&) = delete;

    // Called by the server's handler; returns once released.
    void Hold() const
    {
        const std::shared_ptr<Gate> gate = m_gate;
        std::unique_lock<std::mutex> lock(gate->mutex);
        ++gate->arrivals;
        gate->changed.wait(lock, [&] { return gate->released; });
    }

    void Release() const
    {
        {
            const std::lock_guard<std::mutex> lock(m_gate->mutex);
            m_gate->released = true;
        }
        m_gate->changed.notify_all();
    }

    // How many requests have reached Hold(), released or not.
    int arrivals() const
    {
        const std::lock_guard<std::mutex> lock(m_gate->mutex);
        return m_gate->arrivals;
    }

private:
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        int arrivals = 0;
        bool released = false;
    };
    std::shared_ptr<Gate> m_gate;
};
