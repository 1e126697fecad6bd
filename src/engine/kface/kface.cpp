#include "engine/kface/kface.h"

#include "engine/kface/face_impl.h"
#include "engine/kface/kface_impl.h"

#include <utility>

namespace kface {

const FaceInfo& Face::getFaceInfo() const {
    return face_->getFaceInfo();
}

float Face::calcQuality() const {
    return face_->calcQuality();
}

float Face::calcLiveness() const {
    return face_->calcLiveness();
}

void Face::getAlignFace(Image& out) const {
    face_->alignFace(out);
}

KFace::KFace() : impl_(std::make_unique<KFaceImpl>()) {}

KFace::~KFace() = default;

bool KFace::init(kestova::Bytes model) {
    impl_->init(std::move(model));
    return true;
}

bool KFace::setConfig(const Config& config) {
    return impl_->setConfig(config);
}

std::vector<Face> KFace::detect(const Image& image) {
    return impl_->detect(image);
}

} // namespace kface
