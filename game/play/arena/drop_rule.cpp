/*
 * Chooses a blob from the score, decides from the elapsed time whether to roll, then tries up to
 * four random table rows and falls back to the blob if none is accepted.
 */
#include "game/play/arena/drop_rule.h"

#include "engine/core/log/log.h"
#include "engine/core/random.h"
#include "port/crt.h"

namespace krel::play {

// Kind 12 has no row, so from index 12 on the kind is one more than the index.
const drop_entry drop_table[drop_table_size] = {
    {0, 1.0f},  {1, 1.0f},  {2, 1.0f},  {3, 1.0f},  {4, 0.7f},  {5, 1.0f},  {6, 1.0f},  {7, 1.0f},
    {8, 1.0f},  {9, 1.0f},  {10, 1.0f}, {11, 0.2f}, {13, 1.0f}, {14, 0.8f}, {15, 1.0f}, {16, 1.0f},
    {17, 0.8f}, {18, 1.0f}, {19, 1.0f}, {20, 1.0f}, {21, 1.0f}, {22, 1.0f}, {23, 1.0f},
};

int choose_drop_kind(int score, float since, int balls_in_play) {
  if (score > 30) return bonus_score_blob2;
  const int blob = score <= 15 ? bonus_score_blob0 : bonus_score_blob1;
  bool roll = false;
  // From 0.25 to 5 seconds a roll has a 30% chance; after that it is certain.
  if (since >= 0.25f) roll = random_float(1.0f) <= 0.3f;
  if (!roll && since >= 5.0f) roll = true;
  if (!roll) return blob;
  for (int attempt = 0; attempt < 4; ++attempt) {
    // The factor is 23 / 32768: a draw of 32767 gives 22.999 and truncates to 22, the last row.
    const int i = static_cast<int>(static_cast<float>(port::rand()) * 0.000701904296875f);
    const drop_entry& e = drop_table[i];
    if (e.kind == bonus_multiple_balls && balls_in_play > 4) {
      KREL_LOG(log_debug(), "bonus.multiple balls: too much balls (" << balls_in_play << ")");
      continue;
    }
    if (random_float(1.0f) <= e.acceptance) return e.kind;
  }
  return blob;
}

}  // namespace krel::play
