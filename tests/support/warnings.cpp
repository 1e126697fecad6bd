/*
 * Diverts the warnings of one Qt logging category into a list for as long as an object lives. The
 * process-wide handler is a plain function, so it finds that object through a global pointer;
 * other messages go on to the handler installed before.
 */
#include "support/warnings.h"

#include <atomic>

namespace kestova::test {
namespace {

std::atomic<CapturedWarnings*> capturing = nullptr;

} // namespace

CapturedWarnings::CapturedWarnings(const char* category) : category_(category) {
    capturing = this;
    previous_ = qInstallMessageHandler(&CapturedWarnings::record);
}

CapturedWarnings::~CapturedWarnings() {
    qInstallMessageHandler(previous_);
    capturing = nullptr;
}

QStringList CapturedWarnings::take() {
    const QMutexLocker lock(&mutex_);
    // Exchanged under the lock, so no line is lost or given twice.
    return std::exchange(lines_, {});
}

void CapturedWarnings::record(QtMsgType type, const QMessageLogContext& context,
                              const QString& message) {
    CapturedWarnings* self = capturing;
    if (self && type == QtWarningMsg && context.category && self->category_ == context.category) {
        const QMutexLocker lock(&self->mutex_);
        self->lines_.append(message);
    } else if (self && self->previous_) {
        self->previous_(type, context, message);
    }
}

} // namespace kestova::test
