#pragma once

namespace engine {
class AdBridge;
struct DrawList;
}  // namespace engine

namespace app {

// What a desktop player sees while a rewarded video stands in for the publisher's: the game
// dimmed under a dark veil with "Video" on it and a bar filling up until the reward is granted.
// Adds nothing unless the bridge is in Desktop mode with a video playing.
void AddAdPlaceholder(const engine::AdBridge& ads, engine::DrawList& list);

}  // namespace app
