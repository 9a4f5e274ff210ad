#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

// Turns a hang into a failure: ends the test program with a message when the scope is still
// running after the bound. Generous bounds only; this is no timing check.
class Watchdog
{
public:
    explicit Watchdog(std::string what, std::chrono::seconds bound = std::chrono::seconds(20))
        : m_thread([this, what = std::move(what), bound] {
            std::unique_lock lock(m_mutex);
            if (!m_done.wait_for(lock, bound, [this] { return m_finished; })) {
                std::fprintf(stderr, "FAILED: %s still running after %lld s\n", what.c_str(),
                    static_cast<long long>(bound.count()));
                std::fflush(stderr);
                std::_Exit(1);
            }
        })
    {
    }

    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }

    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};
