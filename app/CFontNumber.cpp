/*
 * Shows a number by recutting a fixed set of sprites that all use the same strip picture.
 * InitAttribute has to succeed first: it makes the sprites and measures one digit. SetNumber then
 * hides them all and passes each decimal digit, units first, to SetOnceNumber, which picks the
 * cell and shows the sprite. A null digitSprites[0] means not built yet, and the number calls then
 * do nothing.
 */
#include "app/CFontNumber.h"

#include "engine/Sprite.h"

CFontNumber* CFontNumber::FontNumber(const char* file) {
    auto* node = new CFontNumber();
    if (node->init() && node->InitAttribute(file) == 1) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

int CFontNumber::InitAttribute(const char* file) {
    // On a node already built this keeps the first picture and returns 1, whatever file is.
    if (file == nullptr || digitSprites[0] != nullptr) {
        return digitSprites[0] != nullptr ? 1 : 0;
    }
    // Collected locally first, so a failed create leaves digitSprites null and adds no child.
    eng::Sprite* made[kDigitSprites] = {};
    for (eng::Sprite*& sprite : made) {
        sprite = eng::Sprite::create(file);
        if (sprite == nullptr) {
            return 0; // the missing picture is logged by the texture cache
        }
        sprite->setAnchorPoint(eng::Vec2(0, 0));
    }
    for (int k = 0; k < kDigitSprites; ++k) {
        digitSprites[k] = made[k];
        addChild(made[k]);
    }
    const eng::Rect& strip = digitSprites[0]->getTextureRect();
    stripWidth = strip.size.width;
    stripHeight = strip.size.height;
    digitWidth = static_cast<int>(stripWidth / 10);
    digitHeight = static_cast<int>(stripHeight);
    SetNumber(0);
    return 1;
}

void CFontNumber::SetNumber(int n) {
    if (digitSprites[0] == nullptr) {
        return;
    }
    if (n < 0) {
        n = 0;
    }
    int count = 0;
    for (int rest = n; rest > 0; rest /= 10) {
        ++count;
    }
    // Hiding all first removes old digits: going from 1000 to 5 would otherwise leave three zeros
    // showing.
    for (eng::Sprite* sprite : digitSprites) {
        sprite->setVisible(false);
    }
    if (count == 0) {
        digitSprites[0]->setPosition(eng::Vec2(0, 0));
        SetOnceNumber(0, 0);
        return;
    }
    // The units digit is rightmost and each higher digit sits one width further left. With
    // digitWidth 20 and n = 345, count is 3 and start 30, so 5 goes to x = 30, 4 to 10 and 3 to
    // -10.
    const int start = digitWidth * count / 2;
    for (int k = 0; k < count; ++k) {
        SetOnceNumber(n % 10, k);
        digitSprites[k]->setPosition(eng::Vec2(static_cast<float>(start - digitWidth * k), 0));
        n /= 10;
    }
}

void CFontNumber::SetOnceNumber(int digit, int position) {
    eng::Sprite* sprite = digitSprite(position);
    if (sprite == nullptr) {
        return;
    }
    // The remainder keeps its sign in C++: -13 gives -3, then 3, so the cell index stays within 0
    // … 9.
    digit %= 10;
    if (digit < 0) {
        digit = -digit;
    }
    sprite->setTextureRect(eng::Rect(static_cast<float>(digit * digitWidth), 0,
                                     static_cast<float>(digitWidth),
                                     static_cast<float>(digitHeight)));
    sprite->setVisible(true);
}

eng::Sprite* CFontNumber::digitSprite(int position) const {
    if (position < 0 || position >= kDigitSprites) {
        return nullptr;
    }
    return digitSprites[position];
}
