#pragma once

#include "document/tasks/base_task.h"

namespace kestova {

/// Lays the view for the current page over the preview. It runs for every page and every retry,
/// and adapts the view of its earlier run.
class OstraKDocBasePresentCaptureViewTask : public OstraKDocBaseTask {
public:
    void invokeWithPipeInfo(const PipeInfo& pipeInfo) override;

protected:
    /// A child of `parent`; null when the theme's layout names no known class.
    virtual OstraKSVDocView* createDocView(const KSVCfgColl& coll, QWidget* parent) = 0;
    /// Given only what `createDocView` made.
    virtual void updateDocView(OstraKSVDocView& view, const KSVCfgColl& withColl) = 0;

private:
    /// A webcam's wide picture covers only a band of the frame; it goes under the view's marks.
    void placePictureUnder(const OstraKSVDocView& view) const;
};

/// For a photograph. Every page keeps the frame of the first, and gets its own texts.
class OstraKDocPresentCaptureViewTask : public OstraKDocBasePresentCaptureViewTask {
protected:
    OstraKSVDocView* createDocView(const KSVCfgColl& coll, QWidget* parent) override;
    void updateDocView(OstraKSVDocView& view, const KSVCfgColl& withColl) override;
};

class KDocPresentSampleScanViewTask : public OstraKDocBasePresentCaptureViewTask {
protected:
    OstraKSVDocView* createDocView(const KSVCfgColl& coll, QWidget* parent) override;
    void updateDocView(OstraKSVDocView& view, const KSVCfgColl& withColl) override;
};

class OstraKDocPresentFancyScanViewTask : public OstraKDocBasePresentCaptureViewTask {
protected:
    OstraKSVDocView* createDocView(const KSVCfgColl& coll, QWidget* parent) override;
    void updateDocView(OstraKSVDocView& view, const KSVCfgColl& withColl) override;
};

class OstraKDocPresentFancyFrameScanViewTask : public OstraKDocBasePresentCaptureViewTask {
protected:
    OstraKSVDocView* createDocView(const KSVCfgColl& coll, QWidget* parent) override;
    void updateDocView(OstraKSVDocView& view, const KSVCfgColl& withColl) override;
};

} // namespace kestova
