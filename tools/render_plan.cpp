/*
 * Converts the parsed items into steps for the render loop, adding up the blocks and tracking the
 * sample rate on the way. The rate in force when a --seconds item is reached decides its block
 * count, so items are handled strictly in order. Length and size limits are checked item by item,
 * so an error names the item that crossed the limit.
 */
#include "tools/render_plan.h"

#include <cmath>

#include "output/output_wave_file.h"
#include "tools/number_parsing.h"

namespace {

constexpr double kDefaultSeconds = 5.0;

bool IsSampleRate(const SettingInfo* setting) { return setting && setting->kind == ValueKind::SampleRate; }

}  // namespace

// Counts both channels: two samples of 1, 2 or 4 bytes.
int BytesPerFrame(OutputFormat format) {
  switch (format) {
    case OutputFormat::U8:
      return 2;
    case OutputFormat::S16:
      return 4;
    case OutputFormat::F32:
      return 8;
  }
  return 0;
}

int BuildPlan(const RenderOptions& options, int startRate, RenderPlan& plan, std::string& error) {
  plan = RenderPlan{};
  int rate = startRate;
  bool hasLength = false;
  for (const RenderItem& item : options.items) {
    hasLength |= item.kind == RenderItem::Kind::Blocks || item.kind == RenderItem::Kind::Seconds;
  }

  std::vector<RenderItem> items = options.items;
  // An explicit length of zero counts as a length too, so "--blocks 0" renders nothing instead of
  // the default. The default goes last and therefore uses the final sample rate.
  if (!hasLength) {
    RenderItem fiveSeconds;
    fiveSeconds.kind = RenderItem::Kind::Seconds;
    fiveSeconds.text = "the default 5 seconds";
    fiveSeconds.seconds = kDefaultSeconds;
    items.push_back(fiveSeconds);
  }

  const uint64_t bytesPerBlock = static_cast<uint64_t>(BytesPerFrame(options.format)) * options.frames;
  int at = 0;  // the frame of the next block the settings land at
  for (const RenderItem& item : items) {
    RenderStep step;
    if (item.kind == RenderItem::Kind::At) {
      if (item.frame >= options.frames) {
        error = item.text + ": past the block's last frame, " + std::to_string(options.frames - 1);
        return 0;
      }
      if (item.frame < at) {
        error = item.text + ": before the frame of the --at " + std::to_string(at) + " of the same block";
        return 0;
      }
      at = static_cast<int>(item.frame);
      continue;
    }
    if (item.kind == RenderItem::Kind::Setting) {
      // A WAVE file has one rate: the blocks already written would play at the wrong speed.
      if (IsSampleRate(item.setting) && (plan.totalBlocks > 0 || at > 0)) {
        error = item.text + ": the sample rate can only be set before the first rendered block";
        return 0;
      }
      if (IsSampleRate(item.setting)) rate = item.value.first;
      step.setting = item.setting;
      step.value = item.value;
      step.frame = at;
    } else {
      double blocks = static_cast<double>(item.blocks);
      // Rounds up to whole blocks: 5 s at 44100 Hz in blocks of 512 frames is 430.66, so 431
      // blocks.
      if (item.kind == RenderItem::Kind::Seconds) blocks = std::ceil(item.seconds * rate / options.frames);
      // Compared as a double before the cast, because a huge number of seconds would not fit an
      // int64_t.
      if (blocks > static_cast<double>(kIntegerLimit)) {
        error = item.text + ": more than 1000000 blocks";
        return 0;
      }
      step.blocks = static_cast<int64_t>(blocks);
      if (step.blocks > 0) at = 0;
      plan.totalBlocks += step.blocks;
      // Uses the running total, so several items that fit singly can still be refused together.
      // The 64-bit product leaves room for the largest block, 65536 frames of 8 bytes.
      if (static_cast<uint64_t>(plan.totalBlocks) * bytesPerBlock > COutputWaveFile::kMaxDataBytes) {
        error = item.text + ": the output would pass the 4 GiB size limit of a WAVE file";
        return 0;
      }
    }
    plan.steps.push_back(step);
  }
  plan.sampleRate = rate;
  return 1;
}
