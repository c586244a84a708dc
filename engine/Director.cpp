/*
 * Drives the game one frame at a time and owns the services a frame uses. mainLoop() puts a
 * waiting scene in place, takes the frame's delta, runs the actions and then the scheduler, draws
 * or skips the frame, and drains the autorelease pool. Several calls only leave state for the next
 * frame to read: replaceScene() fills next_, end() sets ending_, pause() sets paused_. Textures
 * depend on the render device, so a change of device either purges the cached ones or rebuilds
 * them.
 */
#include "engine/Director.h"

#include "engine/ActionManager.h"
#include "engine/Clock.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/TouchDispatcher.h"

namespace eng {

Director* Director::getInstance() {
    // Never destroyed: nodes and textures may be released during static destruction, and
    // they reach the director's scheduler and device.
    static Director* director = new Director();
    return director;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()), actionManager_(std::make_unique<ActionManager>()),
      touchDispatcher_(std::make_unique<TouchDispatcher>()),
      keypadDispatcher_(std::make_unique<KeypadDispatcher>()),
      renderer_(std::make_unique<Renderer>()) {}

void Director::runWithScene(Scene* scene) {
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    // A null scene is ignored. A second call before the next frame overwrites the first, so only
    // the last scene given is entered.
    if (scene) {
        next_ = scene;
    }
}

Scene* Director::getRunningScene() const {
    return running_.get();
}

Scene* Director::getNextScene() const {
    return next_.get();
}

void Director::pause() {
    paused_ = true;
}

void Director::resume() {
    // A call while not paused leaves the clock alone; otherwise the next real delta would drop to
    // 0 and the game would stand still for a frame.
    if (paused_) {
        paused_ = false;
        Clock::resetDelta();
    }
}

void Director::end() {
    ending_ = true;
}

void Director::stopAnimation() {
    animating_ = false;
}

void Director::startAnimation() {
    if (!animating_) {
        animating_ = true;
        Clock::resetDelta();
    }
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0) {
        animationInterval_ = seconds;
    }
}

void Director::setDesignResolutionSize(float width, float height) {
    if (width > 0 && height > 0) {
        renderer_->setDesignSize({width, height});
    }
}

Size Director::getWinSize() const {
    return renderer_->getDesignSize();
}

Vec2 Director::convertToGL(const Vec2& pixel) const {
    return renderer_->targetToDesign(pixel);
}

Vec2 Director::convertToUI(const Vec2& design) const {
    return renderer_->designToTarget(design);
}

Scheduler* Director::getScheduler() const {
    return scheduler_.get();
}

ActionManager* Director::getActionManager() const {
    return actionManager_.get();
}

TouchDispatcher* Director::getTouchDispatcher() const {
    return touchDispatcher_.get();
}

KeypadDispatcher* Director::getKeypadDispatcher() const {
    return keypadDispatcher_.get();
}

Renderer* Director::getRenderer() const {
    return renderer_.get();
}

void Director::setRenderDevice(std::unique_ptr<RenderDevice> device) {
    // Purging and draining happen while the old device is still installed, so textures whose last
    // reference was in the cache or the pool are released before it is replaced.
    purgeCachedData();
    AutoreleasePool::instance().drain();
    lostDevice_ = 0; // a device put in place of another, not of a lost one
    renderer_->setDevice(std::move(device));
}

void Director::restoreRenderDevice(std::unique_ptr<RenderDevice> device) {
    if (RenderDevice* old = renderer_->device()) {
        old->abandonContext();
        lostDevice_ = old->serial();
    }
    renderer_->setDevice(std::move(device));
    // With a null device the serial stays in lostDevice_; the next call finds no old device, keeps
    // that serial and rebuilds the textures then. Zero means that none are waiting.
    if (renderer_->device() && lostDevice_ != 0) {
        Texture2D::rebuildAll(lostDevice_);
        lostDevice_ = 0;
    }
}

void Director::addPurgeHook(std::function<void()> hook) {
    purgeHooks_.push_back(std::move(hook));
}

void Director::purgeCachedData() {
    // The hooks run before the texture cache is emptied, so that other caches drop their
    // references first.
    for (auto& hook : purgeHooks_) {
        hook();
    }
    TextureCache::getInstance()->removeAllTextures();
}

void Director::applyNextScene() {
    if (!next_) {
        return;
    }
    // running_ already names the new scene while the old one's onExit() and cleanup() run. next_
    // is empty by then, so a replaceScene() made from these handlers waits for the next frame.
    Ref<Scene> old = std::move(running_);
    running_ = std::move(next_);
    next_.reset();
    if (old) {
        old->onExit();
        old->cleanup();
    }
    running_->onEnter();
    // The old scene is released here, after the new one entered.
}

void Director::shutdownScene() {
    next_.reset();
    if (running_) {
        // running_ is emptied first, so getRunningScene() answers null while the scene exits.
        Ref<Scene> old = std::move(running_);
        running_.reset();
        if (old->isRunning()) {
            old->onExit();
        }
        old->cleanup();
    }
}

void Director::mainLoop() {
    // exchange() reads and clears the request in one step, so an end() from another thread is not
    // lost between the two. The last frame is drawn before shutdownScene(), because afterwards
    // there is no scene to draw.
    if (ending_.exchange(false)) {
        if (!renderer_->frameIsCurrent()) {
            drawScene();
        }
        shutdownScene();
        ended_ = true;
    }
    if (ended_ || !animating_) {
        AutoreleasePool::instance().drain();
        return;
    }
    applyNextScene();
    // Taken while paused too, so the measured time does not pile up over the pause.
    deltaTime_ = Clock::nextFrameDelta();
    if (!paused_) {
        // A timer or update that an action's call-back schedules counts from the next frame,
        // like one scheduled by an update (it would otherwise run a frame early).
        scheduler_->beginFrame();
        actionManager_->update(deltaTime_);
        scheduler_->update(deltaTime_);
    }
    if (renderer_->wantsFrame()) {
        drawScene();
    } else {
        // Everything but the rasterising: what the traversal does to the tree is kept.
        if (running_) {
            running_->arrangeForDrawing();
        }
        renderer_->skipFrame();
    }
    ++totalFrames_;
    AutoreleasePool::instance().drain();
    if (frameObserver_) {
        frameObserver_();
    }
}

void Director::drawScene() {
    renderer_->beginFrame(clearColor_);
    if (running_) {
        running_->visit(*renderer_);
    }
    renderer_->endFrame();
}

bool Director::readFrame(Image& out) {
    RenderDevice* target = renderer_->device();
    if (target == nullptr) {
        return false;
    }
    if (!renderer_->frameIsCurrent()) {
        drawScene();
    }
    return target->readPixels(out);
}

void Director::reset() {
    shutdownScene();
    // Touches are cancelled while the delegates are still registered; after removeAllDelegates()
    // there would be none left to tell.
    touchDispatcher_->cancelAllTouches();
    touchDispatcher_->removeAllDelegates();
    keypadDispatcher_->removeAllDelegates();
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    AutoreleasePool::instance().drain();
    paused_ = false;
    ending_ = false;
    ended_ = false;
    animating_ = true;
    totalFrames_ = 0;
    deltaTime_ = 0;
    animationInterval_ = 1.0 / 60.0;
    clearColor_ = {0, 0, 0, 255};
    renderer_->setDesignSize({800, 480});
    renderer_->setDrawOnRequest(false);
}

} // namespace eng
