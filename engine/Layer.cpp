/*
 * Connects a node to the director's touch and keypad dispatchers for as long as it runs. The
 * setters store what is wanted; a running layer applies a change at once, while one that is not
 * running applies it in onEnter(). onExit() drops the registrations but keeps the wishes, so a
 * layer that enters again is registered again. Separate registered flags record what has been
 * handed to the dispatchers.
 */
#include "engine/Layer.h"

#include "engine/Director.h"

namespace eng {

Layer* Layer::create() {
    return createAutoreleased<Layer>();
}

bool Layer::init() {
    if (!Node::init()) {
        return false;
    }
    ignoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Layer::~Layer() {
    // Normally done in onExit; a layer that never left the scene properly must not stay
    // registered as a dangling handler.
    if (touchRegistered_) {
        unregisterTouch();
    }
    if (keypadRegistered_) {
        Director::getInstance()->getKeypadDispatcher()->removeDelegate(this);
    }
}

void Layer::registerWithTouchDispatcher() {
    TouchDispatcher* d = Director::getInstance()->getTouchDispatcher();
    if (touchMode_ == TouchMode::OneByOne) {
        d->addTargetedDelegate(this, touchPriority_, true);
    } else {
        d->addStandardDelegate(this, touchPriority_);
    }
}

void Layer::unregisterTouch() {
    TouchDispatcher* d = Director::getInstance()->getTouchDispatcher();
    // Both kinds are removed, because setTouchMode() has already stored the new mode when it calls
    // this, and an override may have registered either kind. The casts pick the interface, as the
    // layer inherits both.
    d->removeDelegate(static_cast<TargetedTouchDelegate*>(this));
    d->removeDelegate(static_cast<StandardTouchDelegate*>(this));
    touchRegistered_ = false;
}

void Layer::setTouchEnabled(bool on) {
    if (touchEnabled_ == on) {
        return;
    }
    touchEnabled_ = on;
    if (isRunning()) {
        if (on) {
            registerWithTouchDispatcher();
            // Set by the caller, so an override of registerWithTouchDispatcher() need not maintain
            // the flag.
            touchRegistered_ = true;
        } else {
            unregisterTouch();
        }
    }
}

void Layer::setTouchMode(TouchMode mode) {
    if (touchMode_ == mode) {
        return;
    }
    touchMode_ = mode;
    if (touchEnabled_ && isRunning()) {
        unregisterTouch();
        registerWithTouchDispatcher();
        touchRegistered_ = true;
    }
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority_ == priority) {
        return;
    }
    touchPriority_ = priority;
    if (touchEnabled_ && isRunning()) {
        unregisterTouch();
        registerWithTouchDispatcher();
        touchRegistered_ = true;
    }
}

void Layer::setKeypadEnabled(bool on) {
    if (keypadEnabled_ == on) {
        return;
    }
    keypadEnabled_ = on;
    if (isRunning()) {
        KeypadDispatcher* d = Director::getInstance()->getKeypadDispatcher();
        if (on) {
            d->addDelegate(this);
        } else {
            d->removeDelegate(this);
        }
        keypadRegistered_ = on;
    }
}

bool Layer::touchBegan(Touch*) {
    // Claims no touch; a subclass in OneByOne mode overrides this to take one.
    return false;
}

void Layer::onEnter() {
    if (touchEnabled_ && !touchRegistered_) {
        registerWithTouchDispatcher();
        touchRegistered_ = true;
    }
    Node::onEnter();
    // The flag prevents a second registration if setKeypadEnabled() has already registered the
    // layer during Node::onEnter().
    if (keypadEnabled_ && !keypadRegistered_) {
        Director::getInstance()->getKeypadDispatcher()->addDelegate(this);
        keypadRegistered_ = true;
    }
}

void Layer::onExit() {
    if (touchRegistered_) {
        unregisterTouch();
    }
    if (keypadRegistered_) {
        Director::getInstance()->getKeypadDispatcher()->removeDelegate(this);
        keypadRegistered_ = false;
    }
    Node::onExit();
}

} // namespace eng
