#pragma once
// What the confirmation box (app/) asks of a running battle. The battle folder defines these,
// as it defines its screen factories, so app/ never includes a battle header. Each does
// nothing while no battle is recorded in `Global`.

/// A gun bought in battle becomes current: the battle layer's current gun is `gun`, the
/// weapon shows its idle action (2 × gun), and the HUD is replaced by a fresh one.
void battleTakeBoughtGun(int gun);
/// The HUD's not-enough-coins pop-up (`UILayer::createYvE_Font_TS`).
void battleShowCoinsPopup();
/// The not-enough-coins notice (effect 32) at (400, 240) on the battle scene.
void battleShowCoinsNotice();
