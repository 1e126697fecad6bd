#pragma once

#include "document/views/protocols.h"
#include "platform/runtime/threads/work.h"
#include "platform/ui/text.h"

#include <QWidget>

#include <functional>

namespace kestova {

/// The base of the views that lie over the whole preview while a document is captured.
class OstraKSVDocView : public QWidget {
public:
    /// Takes the picture; null when there is none to take.
    using CaptureBlock = std::function<QImage()>;
    /// Told whether the user submits the picture or wants another.
    using CompletionBlock = std::function<void(bool isConfirmed)>;

    explicit OstraKSVDocView(QWidget* parent);

    virtual void stateDidUpdate(CaptureState state) = 0;

    // Only a view with a shutter keeps these.

    virtual void setCapture(CaptureBlock /*capture*/, CompletionBlock /*completionBlock*/) {}
    virtual void setCaptureImage(const QImage& /*image*/, CompletionBlock /*completionBlock*/) {}

    /// Where the document belongs, measured from the top of the displayed picture.
    const QRectF& viewFinderRect() const { return viewFinderRect_; }
    /// Where the screen shows the user to hold the document, measured as `viewFinderRect`: there,
    /// unless the view draws its marks elsewhere. A webcam's picture is laid under it.
    virtual QRectF documentMarksRect() const { return viewFinderRect_; }

    void setQuitBlock(Work block) { quitBlock_ = std::move(block); }
    /// Tells the running task, if there is one, that the user wants to leave.
    void requestQuit() const;

    /// The brand line at the foot of the screen. It is added on first use.
    Label* poweredByKestova();

protected:
    void setViewFinderRect(const QRectF& rect) { viewFinderRect_ = rect; }

    /// What every scan view does about a state: the loading toast is up while the page is
    /// processed, and the display stays awake from the start of a scan until its success.
    static void updateToastAndAutoLock(CaptureState state);

private:
    QRectF viewFinderRect_;
    Work quitBlock_;
    Label* poweredByLabel_ = nullptr;
};

} // namespace kestova
