#pragma once

#include <QString>
#include <stdexcept>

namespace store {

// A failed table operation. The message is meant for the user: it names the table and carries
// SQLite's own text where SQLite was the one to refuse.
class Error : public std::runtime_error {
public:
    // Why SQLite refused, where a caller answers some refusals differently from others.
    enum class Reason { Other, Duplicate, Busy };

    explicit Error(const QString &message, Reason reason = Reason::Other)
        : std::runtime_error(message.toStdString()), m_message(message), m_reason(reason)
    {
    }
    QString message() const { return m_message; }
    Reason reason() const { return m_reason; }

    // The reason behind SQLite's extended result code.
    static Reason reasonOf(int extendedCode);

private:
    QString m_message;
    Reason m_reason;
};

// Ends an operation quietly: whoever catches it shows nothing. A post-error handler that has
// already told the user what went wrong answers with this.
class Abort : public std::exception {
public:
    const char *what() const noexcept override { return "operation aborted"; }
};

// Runs a step whose failure the caller lets pass: a store failure (or an abort the store's error
// handler has already reported) ends the step and is otherwise ignored; anything else is a fault
// and goes on to the caller. Returns whether the step ran to its end.
template<typename Step>
bool ignoreStoreError(Step &&step)
{
    try {
        step();
        return true;
    } catch (const Error &) {
    } catch (const Abort &) {
    }
    return false;
}

} // namespace store
