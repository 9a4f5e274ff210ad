#include "platform/widgets/dispatch.h"

#include "platform/widgets/dialogs.h"
#include "platform/widgets/dispatch_internal.h"
#include "platform/widgets/handlers.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One error report on screen at a time, from handlers and ticks alike. A failure raised while
// one is open is dropped when it is the one shown, and else shown once that one is closed.
class ErrorReports
{
public:
    void report(const Exception &error)
    {
        if (m_open) {
            if (error.message() != m_shown && m_waiting.size() < kMaxWaiting
                && std::find(m_waiting.begin(), m_waiting.end(), error.message())
                    == m_waiting.end())
                m_waiting.push_back(error.message());
            return;
        }
        m_open = true;
        m_shown = error.message();
        showErrorReport(error);
        while (!m_waiting.empty()) {
            const Exception next(m_waiting.front());
            m_waiting.erase(m_waiting.begin());
            m_shown = next.message();
            showErrorReport(next);
        }
        m_shown.clear();
        m_open = false;
    }

private:
    static constexpr std::size_t kMaxWaiting = 8;
    bool m_open = false;
    std::string m_shown;
    std::vector<std::string> m_waiting;
};

ErrorReports errorReports;

} // namespace

void reportFailure(const Exception &error) { errorReports.report(error); }

void dispatch(const std::function<void()> &handler) { runHandler(handler, reportFailure); }
