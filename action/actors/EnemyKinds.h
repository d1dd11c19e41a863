#pragma once
// One step of each enemy kind's movement rule. Every rule chooses its branch by the enemy's dx and
// dy as they were when the step began, so a reversal is never tested again in the same step.
#include "action/ActionState.h"

// What the enemies bounce off: border cells.
inline bool IsWall(const ActionState& state, int x, int y) { return state.field.Get(x, y) == kCellBorder; }

void StepDiagonalBouncer(ActionState& state, EnemyRecord& enemy);        // kind 0
void StepChaser(ActionState& state, EnemyRecord& enemy);                 // kind 1
void StepLineHunter(ActionState& state, EnemyRecord& enemy);             // kind 2
void StepVerticalPatroller(ActionState& state, EnemyRecord& enemy);      // kind 3
void StepHorizontalPatroller(ActionState& state, EnemyRecord& enemy);    // kind 4
void StepClockwiseCrawler(ActionState& state, EnemyRecord& enemy);       // kind 5
void StepCounterClockwiseCrawler(ActionState& state, EnemyRecord& enemy);  // kind 6
void StepOrbiter(ActionState& state, EnemyRecord& enemy);                // kind 7

// Chasers and line hunters: every other record (dead ones too) whose box of +-4 cells overlaps
// this one's gets the contact cooldown; any overlap turns this one round.
void BumpOthers(ActionState& state, EnemyRecord& enemy);
