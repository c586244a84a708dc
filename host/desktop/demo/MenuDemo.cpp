// A menu: an image button that counts its presses (pressed look while held) and a toggle
// that flips between two looks before its callback names the state.
#include "engine/Image.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/MenuItemToggle.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "host/desktop/demo/Demo.h"

#include <memory>
#include <string>

namespace {

// A w x h button face: a border of `edge` around `fill`.
eng::Sprite* face(int w, int h, eng::Color4B fill, eng::Color4B edge) {
    // Starts as solid fill; the loop then overwrites the outer two texels on each side with the
    // edge colour.
    eng::Image img = eng::Image::filled(w, h, fill);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) {
                uint8_t* p = &img.rgba[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = edge.r;
                p[1] = edge.g;
                p[2] = edge.b;
                p[3] = edge.a;
            }
        }
    }
    eng::Texture2D* tex = eng::Texture2D::createWithImage(img);
    // Null tells withCaption that there is no face to label.
    return tex ? eng::Sprite::createWithTexture(tex) : nullptr;
}

// Centres the text on s as its child, so the caption moves and hides with the face. A null s
// passes straight through, and if the label can't be made the face stays plain.
eng::Node* withCaption(eng::Sprite* s, const char* text) {
    if (s) {
        if (eng::LabelTTF* l = eng::LabelTTF::create(text, "Arial", 14)) {
            l->setPosition(s->getContentSize().width / 2, s->getContentSize().height / 2);
            s->addChild(l);
        }
    }
    return s;
}

} // namespace

void buildMenuDemo(eng::Node* cell, const eng::Size& size) {
    eng::LabelTTF* status = eng::LabelTTF::create("presses: 0   toggle: OFF", "Arial", 13);
    status->setPosition(size.width / 2, 18);
    cell->addChild(status);

    struct State {
        int presses = 0;
        bool on = false;
    };
    // The callbacks run long after this function has returned, so the counters live on the heap
    // and each callback shares ownership of them.
    auto state = std::make_shared<State>();
    // Rewrites the whole line from state, so either callback can call it after changing its own
    // part. status is a plain pointer that relies on the label staying in the cell as long as the
    // items can fire.
    auto show = [status, state] {
        status->setString("presses: " + std::to_string(state->presses) +
                          "   toggle: " + (state->on ? "ON" : "OFF"));
    };

    // The second face is the held look. Both are 110 x 34, so the button keeps its size when
    // pressed.
    eng::MenuItemSprite* button = eng::MenuItemSprite::create(
        withCaption(face(110, 34, {60, 90, 160, 255}, {150, 180, 255, 255}), "Press me"),
        withCaption(face(110, 34, {120, 160, 240, 255}, {255, 255, 255, 255}), "Press me"),
        [state, show](eng::Object*) {
            ++state->presses;
            show();
        });
    // Reads the index from sender because the toggle variable has no value yet while this lambda
    // is being made. Index 1 means on, so the OFF item must stay first in the list; the items
    // themselves have no callback.
    eng::MenuItemToggle* toggle = eng::MenuItemToggle::create(
        [state, show](eng::Object* sender) {
            state->on = static_cast<eng::MenuItemToggle*>(sender)->getSelectedIndex() == 1;
            show();
        },
        {eng::MenuItemSprite::create(
             withCaption(face(110, 34, {110, 40, 40, 255}, {220, 90, 90, 255}), "OFF"), nullptr),
         eng::MenuItemSprite::create(
             withCaption(face(110, 34, {40, 120, 60, 255}, {100, 230, 120, 255}), "ON"), nullptr)});
    // Without both items no menu is added, and the cell shows only the status line.
    if (!button || !toggle) {
        return;
    }
    button->setPosition(size.width / 2, size.height * 0.7f);
    toggle->setPosition(size.width / 2, size.height * 0.4f);
    eng::Menu* menu = eng::Menu::create({button, toggle});
    // With the menu at the cell's origin, the positions given to its items count as cell
    // positions.
    menu->setPosition(0, 0);
    cell->addChild(menu);
}
