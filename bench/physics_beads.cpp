// A level's heap of beads: beads with the collision shape of a bead model dropped from the game's
// stack of positions (blocks one unit apart, heights 15 down to 4) with random tilts onto a floor
// with low walls, simulated at the fixed step of 0.02 s on one core. Every shipped model runs
// with the tuned settings (PhysicsWorld::Tuned()); one row runs Bullet's defaults for comparison.
//
// Figures of the 600-bead heap (10 x 10 drop area), each printed against its target:
//   moving_ms   median step while piled up and moving (from the moment the last beads land
//               until 95% sleep). Target <= 1.5 ms.
//   worst_ms    the slowest of those steps. Target <= 3 ms.
//   rest_ms     median step over the 100 steps after 95% sleep. Target <= 0.2 ms.
//   sleep95_s   simulated seconds from the drop until 95% of the beads sleep (20 s: never).
//               Target <= 4 s.
//   through     beads whose centre is below the floor's top inside the walls. Target 0.
//   escaped     beads outside the walls (or fallen off the floor). Target 0.
//   sink_mm     deepest point of any bead's render mesh below the floor's top, 20 s after the drop
//               (negative: a gap). Target <= 5 mm.
//   wake_mm     at 20 s every sleeping bead is woken; the largest distance any bead then moves in
//               the next 2 s. Target <= 10 mm (sleep only where a bead is held up).
//   wake_1cm, wake_5cm  how many beads moved more than 1 cm / 5 cm in that test. Target 0.
//   creep_1cm   beads that moved more than 1 cm in the 2 s before that wake (a heap still creeping).
//   alone_1cm   once the heap sleeps again: each bead held at rest woken on its own, the others
//               still held, for 0.2 s; how many of them move more than 1 cm (the rest rule froze
//               them where they were not held up). No target; rows with rest per body only.
//   sweep_ms    median step while a kinematic trigger the size of the tube's mouth sweeps
//               through the resting heap at 5 units/s (no target; for reference).
//   never at rest  the same drop under the same solver with no rest per body and no sleeping:
//               beads that move more than 1 cm / 5 cm in 4-6 s, 10-12 s and 20-22 s (the wake
//               test's window; counters unrested_1cm, unrested_5cm). What the heap does by itself:
//               tuned rows only, no target.
// Settled heaps (everything asleep after the drop and 20 s; median and slowest of 100 steps):
//   settled600_ms, settled2400_ms (a 20 x 20 drop area, four times the beads). Target <= 0.1 ms
//   at 2,400 beads (the cost must grow with the bead count, not faster), slowest <= 8 ms.
//
// Rows: every shipped model with the tuned settings; bullet_defaults_ball with Bullet's defaults;
// anchored_ball and anchored_star with the tuned solver plus friction anchors and no rest per body
// (Bullet's own sleeping of a whole touching group, at 0.1 units/s and 0.2 rad/s);
// balanced_ball, balanced_heart and balanced_star with the tuned solver plus friction anchors and
// rest per body only in balance (restBalanceTolerance 1 cm).
//
// Run: taskset -c 12 build/bench/bench_physics_beads   (--benchmark_filter=dice for one row)
// Timings against other settings on a busy host: tools/compare_bead_settings.sh (runs taking
// turns, the smallest of each kept), as for the figures of the eleventh round.
// Settings of the rounds below, on top of every row's own (not Bullet's defaults): --set
// name=value, repeatable, with a name of PhysicsWorld::Settings (frictionAnchors=1,
// restLinearSpeed=0.1, ...) or of a material (bead.rollingFriction=0.02; floor.rollingFriction
// for the floor and the walls). The closest set of the ninth round, for example:
//   --set frictionAnchors=1 --set extraAngularDamping=0.9 --set floor.rollingFriction=0.05
//   --set restLinearSpeed=0.1 --set restAngularSpeed=0.5 --set restBalanceTolerance=0.01
//
// Eleventh round, kept: static friction after rest (PhysicsWorld::Settings::stickAfterRest).
// Before it, a bead woken from rest slid and rolled with the same kinetic friction as a falling
// one, and beads that had settled leaning on each other's rims slid off together once all of them
// moved. Now a bead woken from rest (not one struck awake) keeps its contacts' first points
// (friction anchors, friction along two fixed directions, for its contacts only), with friction
// times 1.5, a rolling friction of 0.1 (not for boxes: Bullet's rolling rows, taken at one point
// of a face contact, upset a stack of them) and angular damping 0.97, until it moves faster than
// 1 unit/s. With it the rest delay is 0.2 s (from 0.15) and a body rests only within 3.5 mm of
// what it touches (from 5 mm). Deterministic figures, tuned before -> now:
//   woken heap over 1 cm: 161-318 -> 2-17 (ball 239 -> 7, heart 213 -> 6, diamond G 182 -> 3,
//   dice 181 -> 17, diamond B 200 -> 2, capsule 195 -> 3, diamond R 318 -> 3, star 193 -> 7,
//   donut 161 -> 14); over 5 cm: 14-24 -> 0-5 (dice 5, star 1, the others 0); largest move
//   145-471 mm -> 10-230 mm (diamond B 10, dice 230, the others 14-55); woken alone: 20-149 -> 0-7;
//   95% asleep after 2.76-3.50 s -> 2.86-3.72 s; sinking at most 4.6 mm -> 3.4 mm (donut; dice
//   2.8, the others 0.6-1.9); none through the floor or out of the walls.
//   Timings, min of three runs interleaved with the settings before (--set stickAfterRest=0 --set
//   restDelay=0.15 --set restMaxPenetration=0.005), five rows at a time on cores of their own, on
//   a host that was busy (a figure moves by up to a third between such series):
//   moving ball 0.54 [0.57 before], heart 1.08-1.29 [0.80-0.98], diamond G 0.93 [1.14], dice
//   1.26-1.48 [1.07-1.24], diamond B 1.40 [1.10], capsule 0.83-1.18 [0.49-0.56], diamond R 1.15
//   [1.06], star 1.28-1.51 [0.81-0.94], donut 1.27-1.48 [1.11-1.48] ms: dearer by up to two
//   thirds for the star and the capsule, whose beads stay awake until they are truly still.
//   Settled 2,400: dice 0.088 ms [0.041], donut 0.072 [0.048], capsule 0.032 [0.032] (more beads
//   of the deep layers fall asleep with their group before they rest on their own, and keep
//   their pairs). A headless game of 10 levels: physics 0.041 ms a frame at the median [0.045].
//   Still missed: the wake test's zero. What moves is a few beads of the upper layers settling
//   1-2 cm into the layer below in the first 0.2-0.5 s after the whole heap wakes at once (the
//   contacts among resting beads are found again cold): with 20 solver iterations instead of 4,
//   0-6 beads over 1 cm, at 1.3-2x the step.
//   Tried on the way, not kept: resting only where no contact is at its friction limit (any
//   ratio 0.9-0.99: woken 204-377 over 1 cm, the slipping beads rest later, in worse places);
//   static friction from the moment a bead is slow rather than once it rests (dice 154 over
//   1 cm, donut 9 mm deep); a resistance to turning applied after the step in place of the solver's
//   rolling rows, or one friction direction for the held contacts (8-159 over 1 cm); no anchors
//   (dice 130); rolling friction only for contacts of one or two points (hull pairs keep four
//   points too: 5-69); a linear damping of 0.5-0.9 (no better); contacts warmed up before the
//   heap moves (10 steps each undone: 2-16 against 1-28), or kept warm (no pairs dropped at rest,
//   none found again at the wake: 3-60, the dice 60); Bullet's group sleep after 0.65 or
//   0.8 s instead of 0.5 (a donut 14 mm deep at 0.65). Rest delays of 0.15 / 0.2 / 0.25 / 0.3 s
//   (with rest within 5 mm, and struck beads held too): woken 1-30 / 4-26 / 2-17 / 1-16 over
//   1 cm, the donut 6.6 / 4.9 / 4.8 / 4.3 mm deep, the moving step at 0.3 s up to a third dearer
//   than at 0.2 (donut 1.45 against 1.10 ms).
// The build before the eleventh round:
// Measured on the development machine with everything in place (the ring for the donut, the
// hull pair algorithm with its warm-started GJK, overlaps out at 60% a step, rest only out of the
// floor, hulls rounded by the margin they were shrunk by), figures that do not depend on timing
// (the drop is seeded, play is deterministic):
//   sink: dice 3.9 mm, donut 4.6, capsule 3.7, star 3.7, diamond B 2.9, diamond R 2.3, heart 1.2,
//   ball 1.1, diamond G 0.5; 95% asleep after 2.76-3.50 s; none through the floor or out of the
//   walls; all 2,400 beads of the settled heap asleep. Dropped with four other seeds of the tilts
//   (1-4), every shape sinks 4.9 mm at most and is 95% asleep within 3.64 s.
//   Timings (min of three runs on one core, interleaved with the build before this round, whose
//   figures are in brackets; the machine's host was busy, a figure moves by up to a third between
//   such series): moving 0.53-1.37 ms [0.45-1.37] (donut 1.37 [1.01], capsule 0.76 [0.45],
//   diamond R 0.95-1.28 [0.68]), worst 2.11-3.14 ms [2.03-2.90], at rest 0.016-0.103 ms (the donut
//   the most) [0.017-0.031], settled 2,400 0.074-0.108 ms [0.073-0.098], its slowest step
//   0.11-0.18 ms. On the quiet machine of the round before, that build measured moving 0.39-1.29,
//   worst 1.76-2.89, settled 2,400 0.065-0.094 ms.
//   Missed: the wake test. Woken at 20 s, 161-318 beads move more than 1 cm and 14-24 more than
//   5 cm (from 200-320 and 13-43); woken alone, 20-149 (from 36-155).
//   The build of the ninth round (after the eighth round's cuts; same deterministic figures),
//   min of three runs on one core: moving 0.54-1.37 ms (donut 1.37, dice 1.24), worst 2.23-2.89
//   ms but the heart 3.48 (2.54-2.64 in two runs after; a single slowest step, it spreads from
//   2.5 to 5.9 ms between runs on this host), at rest 0.007-0.011 ms (donut 0.091), settled
//   2,400 0.030-0.047 ms, slowest 0.036-0.102 ms.
// Resting only in balance, seventh round (deterministic figures; Tuned() unchanged). The rest
// rule held a bead up with any contact pushing it upwards; now it can ask for balance
// (restBalanceTolerance): the centre of mass above the outline of the support points and the
// pushes, each inside its friction cone, able to sum to straight up.
//   - Tuned plus balance within 5 mm / 1 cm / 2 cm / 4 cm: woken alone 3-27 / 3-22 / 4-26 / 4-56
//     beads over 1 cm (from 20-149; the ball and the capsule the most), woken as a whole 73-219 /
//     68-217 / 82-202 / 113-222 over 1 cm and 4-29 / 4-24 / 4-33 / 8-28 over 5 cm (from 161-318
//     and 14-24), sinking at most 6.6 / 4.4 / 4.1 / 4.8 mm, but 95% asleep after 3.8-5.1 /
//     3.6-4.6 / 3.5-4.6 / 3.1-4.1 s (ball 5.14 / 4.56 / 4.60 / 3.76, dice 4.98 / 4.56 / 4.08 /
//     4.10). Where it stops the wrong freezing, the heap is not yet still at 4 s.
//   - With friction anchors as well (the balanced rows): heart and star woken alone 1, woken as a
//     whole 33 / 34 over 1 cm and 2 / 3 over 5 cm, the first rows near the wake target; but 95%
//     asleep after 4.8-6.6 s, the ball 45 alone and 42 over 5 cm, the dice (box contacts with
//     anchors) 11 mm deep, and moving steps of 2.5-3.6 ms on one quiet core (the anchors' extra
//     friction rows and more bodies awake).
//   - With rolling friction 0.02 on the beads as well (anchors, balance within 1 cm): the closest
//     to the wake test yet, woken as a whole 7-32 beads over 1 cm and 0-7 over 5 cm (ball 32 / 1,
//     heart 11 / 2, diamond B 7 / 0, capsule 12 / 2), woken alone 0-3; but 95% asleep after
//     4.3-5.5 s, the dice 12 mm deep and one escaped, and moving steps of 4.5-4.8 ms on one quiet
//     core (ball, star; the solver's rolling rows on top of the anchors', and more bodies awake).
//     Rolling friction 0.01: 14-85 / 0-10. With Bullet's group sleep at 0.2 / 0.4 as well (so a
//     slow group does not fall asleep out of balance): woken alone 0 for every shape, woken as a
//     whole 5-53 over 1 cm (ball 6 / 1, heart 5 / 1, dice 278 / 41), but 95% asleep only after
//     5.9-12 s (dice and donut never). Balance alone with that group sleep: alone 0-5, woken
//     43-211 / 6-18, 95% asleep after 4.6-7.7 s.
//   - The dice under the anchors: what keeps them awake and deep is the solver's two friction
//     directions per contact (SOLVER_USE_2_FRICTION_DIRECTIONS), not the anchors. With only the
//     bodies' anchor flag and one friction direction: dice 95% asleep after 3.2 s, 3.9 mm, woken
//     125 / 16 (tuned 181 / 17); the whole set with balance as well: 95% asleep after 3.9-4.7 s,
//     woken 51-150 / 3-28, alone 2-25; with rolling friction 0.02 too: 3.4-5.5 s, 44-134 / 3-22,
//     alone 0-4. Two friction directions are what brings the woken heap near the target (7-32
//     over 1 cm above), and what breaks the dice.
//   - The heap that never rests, beads over 1 cm per second from its fourth second: tuned ball
//     513, 419, 355, 277 ... 137 in the nineteenth; 40 solver iterations 486, 364, 245, 181 ... 25;
//     friction anchors with 10 iterations 437, 195, 98, 59, 31, 17, 8, 3, then 0-1. Dice tuned
//     397, 351, 324 ... 88; anchored 106, 21, 19, 9, 5 and 0-11 after; anchored with 40 iterations
//     105, 12, 3, then 0. Heart anchored with 40 iterations 158, 39, 7, 1, then 0. So the anchored
//     solver does bring a heap of flat beads to a true stop, after 5-6 s (the ball after 9-11 s):
//     a rest rule honest enough to pass the wake test has it 95% asleep after 5-6 s, not 4.
// Eighth round. Kept: two cuts of the settled step, play unchanged (same deterministic figures,
// same game). A step no longer walks every body and collider to find the scene unchanged (the
// world's own write-back counts as in sync unless a trigger rides on a moved body), and bodies
// held at rest leave Bullet's list of movable bodies, which it walks several times a step.
// Interleaved runs on one core (ball, donut, dice, star; the build before -> both cuts):
// settled 2,400 0.073-0.130 -> 0.037-0.069 ms (slowest step 0.11-0.25 -> 0.08-0.17), at rest
// 0.016-0.025 -> 0.007-0.011 ms (donut 0.13 -> 0.09), moving ball 0.59-0.60 -> 0.47-0.53, donut
// 1.67 -> 1.32-1.38, dice 1.19-1.49 -> 1.20-1.61 (the spread of the machine); the first cut alone
// makes a headless game of 10 levels 7.8 -> 6.1 s, frame median 0.115 -> 0.092 ms.
// Tried, not kept (deterministic figures; Tuned() unchanged):
//   - Where the heap is while it settles: the drop spreads into one layer. In the never-resting
//     anchored heart heap, 546 beads move more than 1 cm in 3-4 s, 518 of them on the floor
//     (centre below 0.4), and at 3 s 312 of the movers turn faster than they slide (rolling and
//     rocking on their rims), 3 slide; in 4-5 s 209 move, 194 on the floor, 80 still turning.
//     What keeps the heap going after 4 s is flat beads rocking and rolling on the floor, not a
//     mound creeping under the solver.
//   - A last solver pass for piles (shock propagation: contacts solved once more from the ground
//     up, layers counted in contacts from static or resting bodies, the lower body of each
//     contact immovable, warm starting left to the usual iterations): no change. The anchored
//     heart heap moves 209 / 51 / 6 beads over 1 cm in its fifth / sixth / seventh second
//     against 185 / 54 / 12 without it; with anchors and balance the woken heaps move 31-189
//     beads over 1 cm against 33-306 (heart 49 against 33, dice 93 against 306); with rolling
//     friction 0.02 as well 4-64 against 7-307. Two passes per layer: no better.
//   - Who moves when the anchored, balanced heart heap is woken (33 over 1 cm): beads on the
//     floor (centre 0.13-0.27 above it) that end up tilted 6-90 degrees, mostly 1-2.5 cm
//     sideways and a few mm down: beads lying on the rims of their neighbours, each held while
//     its neighbours are held (woken alone, 1 moves), settling together once all of them move.
//     20 solver iterations: 31-135 over 1 cm (heart 37); with rolling friction 0.02 too: 6-41
//     (heart 20, capsule 6), moving steps 4-7.6 ms.
//   - The never-resting heap in windows of 0.2 s (beads over 1 cm in each, that is faster than
//     5 cm/s): anchored heart 87 in 3.2-3.4 s, 43 in 3.8-4.0, 9 in 4.8-5.0, 0-3 after 5.6 s;
//     with angular damping 0.9 as well 62, 18, 2, 0-1 (tuned: 63, 42, 25, and 1-5 to the end,
//     the creep of the solver without anchors). Angular damping 0.99 keeps the heap going longer
//     (heart 228 beads over 1 cm in its fifth second against 185): beads held from tipping over
//     slide on tilted.
//   - Contacts warmed up before the heap moves (at the wake, 10 steps each undone, the bodies put
//     back where they rested with no velocity, so the woken pairs start with settled impulses and
//     full manifolds): tuned 130-148 beads over 1 cm (heart 148 against 213), with anchors and
//     balance no better (heart 35). Face clipping for the hulls (full manifolds at once):
//     154-377 tuned, 74-208 with balance, moving steps 1.3-7.7 ms. So the woken heap does not
//     move for want of warm impulses or contact points.
//   - Rest speeds 0.1 / 0.5 or 0.05 / 0.3 with Bullet's group sleep at 0.2 / 0.4 (anchors,
//     balance, angular damping 0.9): heart and star woken 23-34 over 1 cm, 95% asleep after
//     4.4-6.9 s.
//   - Keeping a woken body's time at rest, so that one still slow and held up after its wake
//     rests again at once: the woken heap 12-69 over 1 cm (tuned) but woken alone 0 for every
//     shape whatever held it, so the test could no longer tell a bead held up from one frozen in
//     the air: not a fix.
// Ninth round, nothing kept (deterministic figures, all nine shapes unless named):
//   - Rolling friction on the floor only (the floor's material: rolling rows for the contacts
//     with the floor, where the late movers rock and roll, none between beads), 0.02 / 0.05:
//     woken heap 119-178 / 77-183 beads over 1 cm and 8-30 / 7-37 over 5 cm (tuned 161-318,
//     14-24), woken alone 15-58 / 11-32, 95% asleep after 2.6-3.2 s, the donut 5.6 mm deep at
//     0.05. With balance within 1 cm as well: 52-171 / 21-199 over 1 cm, alone 0-10, but 95%
//     asleep after 3.7-5.4 s.
//   - Uncorrected overlap (linear slop) 2 / 4 mm: 155-302 over 1 cm; at 4 mm the dice never
//     95% asleep. Bullet's 20% of an overlap a step: 106-276, dice 10 mm and donut 19 mm deep.
//     A fixed step of 0.01 s: 178-297, three dice escaped.
//   - Friction anchors under the tuned rest rule: 174-374 over 1 cm (the rule freezes beads
//     that still move, whatever the solver), dice never asleep and 9.4 mm deep.
//   - The heap that never rests, anchored, beads over 1 cm in the fourth / fifth second: heart
//     185 / 54, with rolling friction on the floor 0.02 / 0.05 / 0.1: 100 / 12, 87 / 20, 91 / 34;
//     ball 459 / 193 -> 300 / 73, 218 / 49, 158 / 46; dice 327 / 245 and 100-200 every second to
//     the end. Anchored with only Bullet's group sleep the star's woken heap moves none over 1 cm,
//     but that heap never sleeps. The drop lands at up to 17 units/s at 1.8 s, and no solver
//     setting tried stills it by 4 s: a rest rule that holds 95% of it by then holds beads that
//     move once woken.
//   - The closest set: anchors, angular damping 0.9, rolling friction 0.05 on the floor, rest
//     speeds 0.1 / 0.5 and balance within 1 cm. Its never-resting heap is nearly still by 4 s
//     (beads over 1 cm in 3.5-4 s: ball 35, heart 23, star 20, capsule 10), and the woken heap
//     moves 3-24 beads over 1 cm (donut 35-48, dice 221-263), alone 0-2, but 95% asleep
//     only after 4.3-6.4 s: most slow beads on the floor failed the balance test, judged by the
//     one contact point a still bead gets a step and blind to rolling friction. Judging beads
//     on the floor by their footprint on it (extreme points a little off straight down, widened
//     by the rolling friction): 95% asleep after 3.6-6.1 s, but woken 23-33 over 1 cm; resting
//     only after 0.3 or 0.5 s still: 18-38. No setting found gives both. And that set costs
//     what the targets forbid: on one quiet core, moving heart 4.6 ms and star 2.5 ms a step
//     (tuned 0.92 and 0.85), with support from a resting bead only through contacts within 30
//     degrees of upright (woken 3-11 over 1 cm; dice 257, donut 57).
//   - Taking beads away as the tube does (60 beads of the settled heap turned kinematic and
//     lifted out, one every 5 steps), then each bead held at rest woken on its own: 26-101 move
//     over 1 cm, against 20-149 before any was taken. What the tube leaves adds no fault of its
//     own; the beads held where they are not held up are the rest rule's, from the start.
//   - With the tuned solver (no anchors), balance judged by the footprint on the floor: within
//     2 cm and angular damping 0.9, woken alone 3-30 (tuned 20-149), the woken heap 72-182 over
//     1 cm and 1-21 over 5 cm, 95% asleep after 3.0-3.5 s, but the ball after 4.0 s and the dice
//     after 5.1 s; within 1 cm: alone 1-11, ball and dice after 5.3-5.5 s.
//   - Each bead woken once 0.5 or 1 s after it first rests (a probe: one held up rests again
//     at once): woken heap 84-203 over 1 cm and 0-14 over 5 cm, alone 8-87, 95% asleep after
//     2.8-4.3 s but the dice after 4.8-5.1 s; the probed beads rest again before they are still.
//   So three targets pull against each other under this solver: the wake test wants beads held
//   only once the heap is truly still; it is still only after 4-6 s, and only with anchors and
//   damping; and a heap kept awake that long costs 2.5-4.6 ms a moving step against 1.5 (the
//   tuned heap is cheap because most of it rests early, which is what the wake test catches).
// Tenth round, nothing kept (deterministic figures, all nine shapes; the shipped benchmark with
// --set). The solver's warm start in full (warmstartingFactor=1, from Bullet's 0.85), in case the
// heap's creep came from contacts that start each step with too little of their impulse: tuned
// 164-312 beads over 1 cm and 12-41 over 5 cm woken (from 161-318 and 14-24), alone 24-143 (from
// 20-149), and the heap that never rests no stiller in 20-22 s (ball 225 over 1 cm, from 304; dice
// 272, from 204). On top of the closest set: woken 6-21 over 1 cm (from 4-21; dice 227, donut 21),
// 95% asleep after 4.2-6.1 s (dice 9.5). It is not the warm start.
//   The closest set with 2 or 3 solver iterations (from 4): no cheaper (2.0-4.9 ms a moving step
//   in runs side by side, the narrow phase is most of it), and at 2 the heap sinks and creeps
//   again (donut 13 mm deep, dice never asleep; woken 15-44 over 1 cm without the dice and donut).
//   Where the anchored heap's step goes (perf over the heart's whole run with the closest set):
//   no single cost to cut; GJK and the hull support about a fifth, Bullet's contact and friction
//   rows about a seventh, the pair dispatch and the manifolds' bookkeeping about a seventh, the solver's
//   iterations themselves 4%. A heap awake until it is truly still costs 2.5-4.7 ms a step here,
//   and halving that means replacing most of the pipeline, not one stage of it.
// Why the wake test and "95% asleep within 4 s" cannot both pass, sixth round. The heap that
// never rests (the "never at rest" figures) is still flowing after 4 s: in 4-6 s, 216-511 of its
// 600 beads move more than 1 cm and 31-176 more than 5 cm (ball 511 / 176, dice 458 / 160,
// capsule 216 / 33); in 10-12 s 34-365 / 2-31; in 20-22 s 11-304 / 0-6. The mound the drop makes
// goes on spreading for 10-20 s, so any rule that holds 95% of it still by 4 s holds beads that
// would still be moving, and once woken they go on. Almost all of the woken movers were held by
// the rest rule (ball: 225 of 584 rested beads over 1 cm, 14 of the 16 asleep with their group;
// other shapes alike), and they move in the first 0.1-0.3 s after the wake (ball: 12 over 1 cm
// after 0.1 s, 71 after 0.3 s, 81 after 1 s with the settings of the first try below), mostly 1-3 cm, upper
// layers settling into the layers below. Tried, deterministic figures:
//   - Resting only where the weight is carried: rolling and sliding resistance applied after the
//     step to touching beads (20 rad/s^2, 2 units/s^2), friction anchors, rest speeds 0.05 / 0.3,
//     Bullet's group sleep at 0.05 / 0.3, and a bead not resting while a bead on it or beside it
//     moves faster than 0.1 / 0.5: woken alone 0-13 beads over 1 cm (from 20-149), but woken as a
//     whole still 23-63 over 1 cm and 1-7 over 5 cm, the dice (box contacts with anchors) never
//     95% asleep and 10.8 mm deep, the donut 95% asleep after 4.5 s, and moving steps of 1.7-2.6 ms
//     against 0.6-1.9 in the same runs. Each part alone does less (resistance alone: 119-193
//     over 1 cm; anchors alone: 174-374).
//   - Keeping the pairs and contacts of rested beads across the wake (no re-finding of contacts):
//     ball 73 over 1 cm against 81. 20 solver iterations: 76. Waking the whole heap at 8 s (or at
//     5 and 10 s) and letting it rest again: the wake at 20 s still moves 51-57 (ball) and 21-23
//     (star) over 1 cm.
//   - The never-resting heap with friction anchors and stronger resistance (40-80 rad/s^2, 4-8
//     units/s^2, 10 iterations) spreads as long: 150-370 beads over 1 cm in its fifth second,
//     10-200 in its twentieth.
// Hovering, fifth round: the hull builder clamps its shrink to a quarter of a hull's inner
// radius, and the shapes were rounded by the full margin (0.04), so 8 of the 9 bead hulls stood
// 8-23 mm proud of their meshes on every face (capsule 12, diamond B 19, star 20) and their heaps
// lay on a cushion (gaps of 5.6 and 9.2 mm under the capsule and diamond B heaps, hidden for the
// others by beads pressed into the floor). Each hull is now rounded by the shrink it got
// (0.019-0.040; the ball keeps 0.04).
// Sinking, fifth round. The landing presses the flat beads under the heap 60-120 mm into the
// floor; they climbed out at Bullet's 20% of the overlap a step and were put to rest (or fell
// asleep with their group) while still 11-16 mm deep, judged by contact points found before the
// step that moved them (a die tipping over, a ring turning, is deeper after the step than its
// points say: a die moving at 0.3 units/s was frozen 8.6 mm deep). Now: 60% a step (contactErp),
// overlaps deeper than 1 cm through the split pass (splitImpulseThreshold; with every overlap
// there the donut heap jittered and a woken stack of boxes slid 10 mm sideways, the split pass
// has no friction), rest only within 5 mm (restMaxPenetration), the depth in the floor taken from
// the collider's lowest point after the step (the ring's corner spheres for a ring; its round
// outline stands up to 9 mm below a faceted ring) and other contacts judged with their points
// moved with the bodies, and a body sunk into the floor kept from its group's sleep for up to a
// second. Tried on the way (deterministic figures): rolling friction 0.005 on the beads (sinking
// 4.2-4.7 mm, 95% asleep sooner, woken heaps a little better) but the solver's rolling
// constraints double the capsule's moving step and put the dice over 1.5 ms; rest only in a step
// slower than 0.1 units/s (sinking as good, but more beads sleep in their groups, keeping 766
// contact pairs in the settled ball heap, and the ball 95% asleep only after 3.9-4.0 s);
// friction anchors with rolling friction for the whole heap simulated without rest (the heap
// still moves: 100 beads over 1 cm in its fifth second and 1-10 in every second after that, up
// to 20 s; no setting tried holds a heap of 600 beads of this solver still, so no rest rule that
// freezes the heap by 4 s can pass the wake test).
// Rounds before (figures of their own builds):
// Why the dice and the donut sank more than the hulls: they did not, their colliders fit closer.
// The box is the dice's bounds and the ring the donut's tube, while a covering hull stands up to
// 15 mm proud of its mesh (alone, diamond B rests 13-15 mm above the floor, the dice's hull 5).
// Measured on the colliders themselves, the hulls sink as deep at 20 s: heart 10 mm, diamond B
// 14, the hulls of the dice and the donut 14-15, the ball 5. The depth comes from the landing:
// flat beads at the bottom, stacked like coins, are pressed 60-120 mm into the floor while the
// heap falls on them, climb out at 2-5 mm per step, and are put to rest (which allows 20 mm) or
// fall asleep with their island while still 11-16 mm deep. A lone bead dropped flat rests within
// 1-3 mm.
// Tried since, with the figures that do not depend on timing (they are deterministic: sink, wake,
// sleep) for the ball, dice, star and donut:
//   - Where the worst step goes (callgrind over steps 90-105 of the ball, all beads awake, about
//     3,800 broadphase pairs of which about 2,300 touch): the hull support loop 31% of the
//     instructions, GJK 12%, the exact bounds 7%, the solver about 15%. A support that climbs the
//     hull's edges from a start table of 384 directions (ties broken as the scan does, so play is
//     unchanged) costs 22-24 ns per call against 22-24 ns for the four-wide scan over 42 points:
//     no gain, not kept. The worst step of one run of a shape ranged 2.2-6.8 ms between runs of
//     the same build, so that figure mostly measures the machine's load.
//   - Dice and donut as hulls instead of a box and a swept disc: dice sink 10.8 mm (from 15.9)
//     and cost more at rest; donuts rest 6-13 mm above the floor (the hull of 42 points hovers).
//   - The dice as a rounded box (eight corners with the chamfer's radius as the margin, so
//     contacts with the floor go through GJK instead of the box-box clipper): sink 25.8 mm, moving
//     4.1 ms. The donut as a compound of 10 spheres on its core circle: moving 6.7 ms, sink 16 mm;
//     20 spheres: 12 ms, 10 mm; 10 capsules: 5.6 ms, 95% asleep only after 13 s. As a round swept
//     disc with an analytic support (no loop over 12 points): no cheaper (GJK takes more
//     iterations on a round outline: 2.44 against 2.37 billion instructions for the whole row).
//     Kept: the ring (TorusShape), whose contacts with boxes, spheres and other rings are sphere
//     contacts at its 10 corners, one manifold per pair, no GJK: moving 1.0-1.4 ms, sink 13.9 mm.
//   - With the ring, restMaxPenetration 0.005: dice 8.2 mm, donut 8.6 mm, but the dice 95% asleep
//     after 4.6 s; keeping Bullet's islands awake too while a member is sunk over 5 mm: 4.5 and
//     5.1 mm, 95% asleep after 4.4 and 4.8 s, at rest 0.2 ms. 6 solver iterations with 0.008:
//     8.7 / 7.4 mm and a die escapes. Continuous collision from 5 units/s (from 12.5): deeper,
//     dice 21-24 mm.
//   - restMaxPenetration 0.005 (from 0.02): sinking 8 mm for dice and donut, but the dice are 95%
//     asleep only after 4.6 s; with 6 solver iterations as well the dice sink 4.5 mm, the donut
//     still 9 mm. 0.008: 8.8 / 10 mm.
//   - Rest speeds 0.15 / 0.6 (from 0.4 / 2): 9-28 beads over 5 cm on waking (from 25-43), the
//     ball 95% asleep after 4.0 s; 0.05 / 0.3: 3-33, the ball after 4.2 s. Rolling friction 0.05:
//     no better on waking, the ball sinks 8.5 mm. Solver 8 iterations: no better on waking.
//   - No rest per body and Bullet's thresholds at 0.1 / 0.2: the heap is still moving at 20 s
//     (at rest 2-5 ms per step) and 1-14 beads move more than 5 cm in the next 2 s, so the heap
//     creeps under this solver however it is put to sleep: waking must not hand a settled heap
//     back to the solver all at once if it is to stay where it rested.
// The wake test, third round (deterministic figures; the tuned rows play as before):
//   - Where the woken heap goes: 0.1 s after the wake 73-165 beads have moved more than 1 cm
//     (the farthest 21-50 mm; a free fall covers 49 mm), by 0.5 s 200-306 and the heap rests
//     again. Second-layer beads drop 8-12 cm into gaps and tilted floor beads lie down. Woken
//     one at a time with the rest of the heap held (alone_1cm), 42-158 beads still move more
//     than 1 cm: they were put to rest before they had finished moving.
//   - The whole heap simulated without rest per body (Bullet's sleeping at 0.1 / 0.2): under the
//     tuned solver it still creeps at 18-20 s (ball 198 beads over 1 cm, star 117); with friction
//     anchors it moves in every early 2 s window: ball 372 beads over 1 cm at 3.5-5.5 s, 91 at
//     6-8 s, 6 at 10-12 s (star 121, 15, 5). At 3.5 s the heap is still a mound three beads high
//     whose upper beads slide down to the floor while the lower ones roll apart. Freezing by 4 s
//     freezes that mound, so a woken heap goes on flattening.
//   - Friction anchors with two cached friction directions (Settings::frictionAnchors) stop that
//     late creep: the anchored ball heap sleeps at 12.5 s and moves 19.9 mm at most when woken
//     (1 bead over 1 cm, none over 5 cm); the anchored star heap never sleeps as a group (rest
//     5.8-7.5 ms per step) but moves 4.1 mm at most (none over 1 cm). Raising Bullet's
//     thresholds, it sleeps sooner and wakes worse: at 0.3 / 0.6 the ball 10.9 s, 18 over 1 cm,
//     4 over 5 cm (star 8.8 s, none over 1 cm); at 1.0 / 2.0 the ball 6.9 s, 93 / 30 (star
//     6.8 s, 4 over 1 cm). With rest per body the anchors give no better wake (ball 259 over
//     1 cm, 33 over 5 cm) and deeper sinking (ball 7.9 mm, heart 10.2, diamondg 5.9, star 5.1,
//     dice 31.8 and 95% asleep never): off in Tuned(). The two friction directions alone: the
//     hulls sink up to 6.7 mm (ball 5.7, diamondr 6.5), the dice 95% asleep only after 17 s
//     with one escaped.
//   - Warm starting across the rest: keeping the pairs and contact points of resting bodies (no
//     drop when they freeze, no re-add when they wake) gives the same slump (ball 244 over 1 cm,
//     32 over 5 cm). 20 solver iterations (with the anchors, with or without the kept contacts):
//     no better (ball 220-226 over 1 cm). So it is not the lost support forces.
//   - Stricter support (with the anchors): a support normal within 25 degrees of up (from 70):
//     heart 302 / 30, star 247 / 28; static contacts carrying half (80%) of the body's weight:
//     ball 234 (193), heart 308 (239) over 1 cm. A resting body woken by any push over 0.1
//     (0.05) per unit of mass: the heap never sleeps.
//   - Rest only while the body is not speeding up (speed no higher than the step before, over
//     the whole rest delay: a bead starting to tip over is slow too): woken alone, 6-84 beads
//     move more than 1 cm (from 42-158), sinking at most 8.9 mm (gaps of up to 10.7 mm under
//     other heaps), but 95% asleep after 4.3-6.9 s, and the heap woken as a whole still moves
//     (ball 290 over 1 cm, 73 over 5 cm).
//   - Rest only while the body is not gaining more than 0.03 units/s and 0.15 rad/s per step:
//     95% asleep after 3.1-3.7 s, woken alone 13-78 beads over 1 cm (ball 68), dice and donut
//     sink 8.5 / 9.7 mm, but gaps under the diamondb and capsule heaps of 9.4 / 7.5 mm and a
//     woken heap no better (19-82 beads over 5 cm). Not kept.
//   - The free anchored heap at 3.5-5.5 s with angular damping 0.9 (from 0.5): ball 333 over
//     1 cm; with rolling friction 0.02 or 0.05: worse (ball 364-375, never asleep, sinking 6-10
//     mm); with every overlap pushed out by the split impulse (threshold 0, no Baumgarte
//     velocity) and a slop of 0 or 3 mm: ball 408-428. The mound does not settle sooner.
//   - Waking a queued heap a few bodies per step (10 or 30, top first or in order): 180-238
//     beads over 1 cm (each wake also wakes what rests on the woken bead).
//   What remains: the 4 s sleep target and a woken heap that holds still ask for a heap that is
//   at rest after 4 s, and under this solver it is not (the anchored heap: 12.5 s for the ball);
//   freezing bodies one by one at 4 s freezes a settling heap.
// The worst step, fourth round (the narrow phase). In the busiest steps of the ball heap (steps
// 80-95: about 2,700 broadphase pairs, 1,300 contact points, all 600 beads awake, 4-5 ms) more
// than half of the pairs do not touch, yet each pair cost a full GJK query from a fixed start,
// and the hull support loop under GJK was the largest single cost:
//   - HullPairAlgorithm (hulls against hulls and boxes) first tries two lower bounds on the
//     pair's distance: the bounding spheres about the shapes' origins (about 1,450 pairs of a
//     busy step), then the separating axis kept from the pair's last query, on this step's
//     extreme points (about 100 more). Contacts are Bullet's to the bit (same play); busiest
//     steps about a fifth cheaper.
//   - Bullet's pair detector cannot be warm started (it resets its direction at every query), so
//     the pairs that pass take their closest points from Bullet's other GJK started from the kept
//     axis (Settings::warmStartContacts, on in Tuned()): it answers about 97% of the queries of a
//     busy step; pairs whose cores touch or overlap keep Bullet's detector and its EPA. About a
//     third off the busiest steps. Play changes: the tuned rows' deterministic figures move
//     (sinking ball 3.7 -> 4.5 mm, heart 3.0 -> 4.1, diamondg 0.4 -> 3.5, diamondr 1.3 -> 1.9,
//     star 1.1 -> 2.1, donut 16.7 -> 17.3, capsule and diamondb gaps 3.0 -> 1.6 and 0.7 -> 2.1;
//     95% asleep within 0.16 s of before; beads over 5 cm when woken 13-34 against 14-43). That
//     is the spread of the drop, not a deeper heap: over five other drop seeds the ball sinks
//     3.5-5.0 mm warm against 3.8-6.5 mm cold, the heart 3.5-6.2 against 4.9-5.9, the diamondg
//     1.7-6.4 against 1.5-7.7. Dice (box against box) play as before.
//   - Hull bounds four points at a time (the same sums, bounds equal to the bit) and the support
//     scan eight points at a time where the processor has AVX2 (the same winner), its lanes
//     reduced in registers: about a fifth off the busiest steps.
//   The donut figures of this round are those of the swept disc (a hull); as a ring, since, its
//   pairs take the ring's own contacts and none of the above.
//   Figures, three runs of each build interleaved on core 14 (load 17-30 on the other cores;
//   the worst step of one build still varies by up to 1.5 times between runs, and the dice,
//   whose contacts did not change, moved from 3.1-4.1 to 2.3-2.5 ms by chance alone):
//     worst step (ms)  ball 6.5-6.9 -> 2.5-3.7, heart 4.8-7.6 -> 3.7-4.9, diamondg 4.9-7.2 ->
//                      2.5-3.5, diamondb 5.3-9.2 -> 2.8-3.5, capsule 4.4-9.0 -> 2.5-3.6,
//                      diamondr 5.6-7.4 -> 2.1-2.7, star 6.7-7.8 -> 2.8-4.0, donut 6.2-6.6 ->
//                      2.4-3.4 (on a quieter core: ball 2.0-2.1, heart 2.2, star 2.2-2.4)
//     moving (ms)      ball 1.1-1.5 -> 0.6-0.8, heart 1.5-2.3 -> 1.4-1.5, diamondg 1.2-2.0 ->
//                      0.8-1.1, diamondb 1.6-2.3 -> 0.9-1.1, capsule 1.2-2.3 -> 0.5-0.6,
//                      diamondr 1.8-2.2 -> 0.7-1.0, star 2.1-2.6 -> 1.2-1.5, donut 3.5-3.7 ->
//                      1.2-1.6
//     at rest 0.017-0.043 ms, settled 600 0.015-0.029 ms and 2,400 0.07-0.15 ms (slowest
//     0.12-0.32) before and after alike: those steps run no narrow phase, and their spread
//     between runs is the machine's.
//   Left: the worst step is under 3 ms for most shapes on a quiet core and 3-5 ms when the machine
//   is loaded (heart and star the slowest); what remains of a busy step is about 45% contact
//   queries (GJK and the support calls under it), 20% solver, 10% broadphase updates and 10%
//   bounds and integration.
#include "engine/Debug.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::MeshCollider;
using engine::PhysicsWorld;
using engine::Rigidbody;

// Settings tried on top of a row's own, from the command line (--set name=value, repeatable), so
// that the experiments written down above can be run again without a build of their own. Rows
// with Bullet's defaults keep them.
using FloatField = float PhysicsWorld::Settings::*;
using IntField = int PhysicsWorld::Settings::*;
using BoolField = bool PhysicsWorld::Settings::*;
struct Knob {
    const char* name;
    std::variant<FloatField, IntField, BoolField> field;
};
const Knob kKnobs[] = {
    {"solverIterations", &PhysicsWorld::Settings::solverIterations},
    {"linearSleepThreshold", &PhysicsWorld::Settings::linearSleepThreshold},
    {"angularSleepThreshold", &PhysicsWorld::Settings::angularSleepThreshold},
    {"sleepDelay", &PhysicsWorld::Settings::sleepDelay},
    {"polyhedralHulls", &PhysicsWorld::Settings::polyhedralHulls},
    {"extraLinearDamping", &PhysicsWorld::Settings::extraLinearDamping},
    {"extraAngularDamping", &PhysicsWorld::Settings::extraAngularDamping},
    {"warmstartingFactor", &PhysicsWorld::Settings::warmstartingFactor},
    {"successiveOverRelaxation", &PhysicsWorld::Settings::successiveOverRelaxation},
    {"linearSlop", &PhysicsWorld::Settings::linearSlop},
    {"contactErp", &PhysicsWorld::Settings::contactErp},
    {"splitImpulseThreshold", &PhysicsWorld::Settings::splitImpulseThreshold},
    {"frictionAnchors", &PhysicsWorld::Settings::frictionAnchors},
    {"restPerBody", &PhysicsWorld::Settings::restPerBody},
    {"restLinearSpeed", &PhysicsWorld::Settings::restLinearSpeed},
    {"restAngularSpeed", &PhysicsWorld::Settings::restAngularSpeed},
    {"restDelay", &PhysicsWorld::Settings::restDelay},
    {"restWakeImpulse", &PhysicsWorld::Settings::restWakeImpulse},
    {"restMaxPenetration", &PhysicsWorld::Settings::restMaxPenetration},
    {"restBalanceTolerance", &PhysicsWorld::Settings::restBalanceTolerance},
    {"stickAfterRest", &PhysicsWorld::Settings::stickAfterRest},
    {"stickFrictionScale", &PhysicsWorld::Settings::stickFrictionScale},
    {"stickRollingFriction", &PhysicsWorld::Settings::stickRollingFriction},
    {"stickAngularDamping", &PhysicsWorld::Settings::stickAngularDamping},
    {"stickReleaseSpeed", &PhysicsWorld::Settings::stickReleaseSpeed},
};
// Materials: "bead." or "floor." (the floor and the walls) before friction, rollingFriction or
// spinningFriction.
float engine::PhysicsMaterial::*MaterialField(const std::string& name) {
    if (name == "friction") {
        return &engine::PhysicsMaterial::friction;
    }
    if (name == "rollingFriction") {
        return &engine::PhysicsMaterial::rollingFriction;
    }
    if (name == "spinningFriction") {
        return &engine::PhysicsMaterial::spinningFriction;
    }
    return nullptr;
}

struct Tried {
    std::vector<std::pair<const Knob*, float>> settings;
    engine::PhysicsMaterial bead;
    engine::PhysicsMaterial floor;
    bool beadSet = false;
    bool floorSet = false;
} gTried;

// False for a name that is no setting or a value that is no number.
bool Try(const std::string& assignment) {
    const size_t eq = assignment.find('=');
    if (eq == std::string::npos || eq + 1 == assignment.size()) {
        return false;
    }
    const std::string name = assignment.substr(0, eq);
    char* end = nullptr;
    const float value = std::strtof(assignment.c_str() + eq + 1, &end);
    if (*end != '\0') {
        return false;
    }
    for (const char* prefix : {"bead.", "floor."}) {
        if (name.rfind(prefix, 0) == 0) {
            const bool bead = prefix[0] == 'b';
            float engine::PhysicsMaterial::*field = MaterialField(name.substr(std::strlen(prefix)));
            if (field == nullptr) {
                return false;
            }
            engine::PhysicsMaterial& material = bead ? gTried.bead : gTried.floor;
            material.*field = value;
            (bead ? gTried.beadSet : gTried.floorSet) = true;
            return true;
        }
    }
    for (const Knob& knob : kKnobs) {
        if (name == knob.name) {
            gTried.settings.emplace_back(&knob, value);
            return true;
        }
    }
    return false;
}

void ApplyTried(PhysicsWorld::Settings& s) {
    for (const auto& [knob, value] : gTried.settings) {
        std::visit(
            [&s, v = value](auto field) {
                using T = std::remove_reference_t<decltype(s.*field)>;
                if constexpr (std::is_same_v<T, bool>) {
                    s.*field = v != 0.0f;
                } else {
                    s.*field = static_cast<T>(v);
                }
            },
            knob->field);
    }
}

constexpr double kStep = 0.02;
constexpr double kMaxSeconds = 20.0;
// The top layer (y = 15) needs about 1.75 s to reach the floor.
constexpr double kLandedSeconds = 1.8;

// A low-poly bead for when the generated models are not there: a squashed 80-triangle sphere
// about 0.5 across.
std::shared_ptr<engine::Mesh> FallbackBead() {
    auto sphere = engine::Mesh::Sphere(8, 6);
    std::vector<engine::MeshVertex> v = sphere->Vertices();
    for (auto& vertex : v) {
        vertex.position *= glm::vec3(0.5f, 0.4f, 0.5f);
    }
    return std::make_shared<engine::Mesh>(std::move(v), sphere->Indices(), "FallbackBead");
}

std::shared_ptr<engine::Mesh> LoadBead(const std::string& model) {
    engine::Resources::SetRoot(BEADLOOM_ASSETS_DIR);
    if (std::filesystem::exists(std::filesystem::path(BEADLOOM_ASSETS_DIR) / "Models" / (model + ".obj"))) {
        if (auto mesh = engine::Mesh::Load("Models/" + model)) {
            return mesh;
        }
    }
    return FallbackBead();
}

double Median(std::vector<double> v) {
    if (v.empty()) {
        return 0.0;
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Max(const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

void Box(engine::Scene& scene, const char* name, glm::vec3 position, glm::vec3 size) {
    GameObject& go = scene.CreateGameObject(name);
    go.transform().SetPosition(position);
    auto& box = go.AddComponent<BoxCollider>();
    box.SetSize(size);
    if (gTried.floorSet) {
        box.SetMaterial(gTried.floor);
    }
}

// A heap of `side` x `side` columns of beads, six blocks of two layers deep (600 beads for a side
// of 10), dropped into walls one unit high around the drop area with 2.5 units of room on each side.
struct Heap {
    engine::Scene scene{"BeadHeap"};
    PhysicsWorld* world = nullptr;
    std::shared_ptr<engine::Mesh> mesh;
    std::vector<Rigidbody*> beads;
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0; // inner faces of the walls

    Heap(const PhysicsWorld::Settings& settings, const std::string& model, int side, bool bulletMaterial) {
        engine::Time::ResetForTests();
        world = &scene.AddSystem<PhysicsWorld>(settings);
        const float s = static_cast<float>(side);
        const float cx = -0.5f;
        const float cz = 2.5f - s * 0.5f;
        const float half = s * 0.5f + 2.5f;
        minX = cx - half;
        maxX = cx + half;
        minZ = cz - half;
        maxZ = cz + half;
        Box(scene, "Floor", {cx, -0.5f, cz}, {2 * half + 5, 1, 2 * half + 5});
        Box(scene, "WallW", {minX - 0.25f, 0.5f, cz}, {0.5f, 1, 2 * half});
        Box(scene, "WallE", {maxX + 0.25f, 0.5f, cz}, {0.5f, 1, 2 * half});
        Box(scene, "WallS", {cx, 0.5f, minZ - 0.25f}, {2 * half + 1, 1, 0.5f});
        Box(scene, "WallN", {cx, 0.5f, maxZ + 0.25f}, {2 * half + 1, 1, 0.5f});

        mesh = LoadBead(model);
        engine::Random random(20240611);
        const int perLayer = side * side / 2;
        const int count = side * side * 6;
        for (int n = 0; n < count; ++n) {
            GameObject& bead = scene.CreateGameObject("Bead");
            GameObject& child = scene.CreateGameObject("Model", &bead.transform());
            Rigidbody& body = bead.AddComponent<Rigidbody>();
            beads.push_back(&body);
            auto& collider = child.AddComponent<MeshCollider>();
            collider.SetSharedMesh(mesh);
            if (gTried.beadSet && !bulletMaterial) {
                collider.SetMaterial(gTried.bead);
            }
            if (bulletMaterial) {
                // Bullet's own defaults: friction 0.5, no damping.
                collider.SetMaterial(engine::PhysicsMaterial{0.5f, 0.0f, 0.0f, 0.0f});
                body.SetAngularDrag(0.0f);
            }
            const int inBlock = n % (side * side);
            bead.transform().SetPosition({static_cast<float>(inBlock % side) - s * 0.5f,
                                          static_cast<float>(15 - n / perLayer),
                                          2.0f - static_cast<float>(inBlock / side)});
            const float a = static_cast<float>(random.NextRange(-100, 101));
            const float b = static_cast<float>(random.NextRange(-100, 101));
            const float c = static_cast<float>(random.NextRange(-100, 101));
            bead.transform().SetEulerAngles({a, b, c});
        }
    }
    ~Heap() { scene.DestroyAllNow(); }

    double Step() {
        scene.RunFrame(kStep);
        return world->LastStepMilliseconds();
    }
    size_t Asleep() const { return world->SleepingBodyCount(); }
    bool Inside(const glm::vec3& p) const { return p.x > minX && p.x < maxX && p.z > minZ && p.z < maxZ; }
};

struct HeapResult {
    double movingMs = 0.0;
    double worstMs = 0.0;
    double restMs = 0.0;
    double sleep95 = kMaxSeconds;
    int through = 0;
    int escaped = 0;
    double sinkMm = 0.0;
    double wakeMm = 0.0;
    int wake1cm = 0;
    int wake5cm = 0;
    int creep1cm = 0;
    int alone1cm = -1;
    double sweepMs = 0.0;
    std::string mesh;
};

struct SettledResult {
    double medianMs = 0.0;
    double worstMs = 0.0;
    double asleep = 0.0;
};

HeapResult RunHeap(const PhysicsWorld::Settings& settings, const std::string& model, bool bulletMaterial) {
    Heap heap(settings, model, 10, bulletMaterial);
    HeapResult result;
    result.mesh = heap.mesh->Name();
    const size_t target = heap.beads.size() * 95 / 100;

    std::vector<double> moving;
    std::vector<double> resting;
    const int maxSteps = static_cast<int>(kMaxSeconds / kStep);
    bool reached = false;
    std::vector<glm::vec3> creepFrom;
    for (int step = 0; step < maxSteps; ++step) {
        if (step == maxSteps - 100) {
            for (const Rigidbody* b : heap.beads) {
                creepFrom.push_back(b->transform().Position());
            }
        }
        const double ms = heap.Step();
        const double t = (step + 1) * kStep;
        if (reached) {
            if (resting.size() < 100) {
                resting.push_back(ms);
            }
            continue;
        }
        if (t >= kLandedSeconds) {
            moving.push_back(ms);
        }
        if (heap.Asleep() >= target) {
            reached = true;
            result.sleep95 = t;
        }
    }
    if (!reached) {
        // Never 95% asleep: the "rest" figure is the cost of the last 100 steps.
        const size_t n = std::min<size_t>(100, moving.size());
        resting.assign(moving.end() - static_cast<std::ptrdiff_t>(n), moving.end());
    }
    result.movingMs = Median(moving);
    result.worstMs = Max(moving);
    result.restMs = Median(resting);

    float lowest = 1e9f;
    std::vector<glm::vec3> before;
    for (Rigidbody* b : heap.beads) {
        const glm::vec3 p = b->transform().Position();
        const glm::quat q = b->transform().Rotation();
        before.push_back(p);
        if (!heap.Inside(p) || p.y > 1.5f || p.y < -1.0f) {
            ++result.escaped;
        } else if (p.y < 0.0f) {
            ++result.through;
        }
        if (heap.Inside(p)) {
            for (const engine::MeshVertex& v : heap.mesh->Vertices()) {
                lowest = std::min(lowest, p.y + (q * v.position).y);
            }
        }
    }
    result.sinkMm = -lowest * 1000.0;
    for (size_t i = 0; i < heap.beads.size(); ++i) {
        result.creep1cm += glm::distance(creepFrom[i], before[i]) > 0.01f ? 1 : 0;
    }

    // Every sleeping bead woken: a bead put to sleep where nothing holds it up moves now.
    for (Rigidbody* b : heap.beads) {
        b->WakeUp();
    }
    for (int i = 0; i < 100; ++i) {
        heap.Step();
    }
    for (size_t i = 0; i < heap.beads.size(); ++i) {
        const double d = glm::distance(before[i], heap.beads[i]->transform().Position());
        result.wakeMm = std::max(result.wakeMm, d * 1000.0);
        result.wake1cm += d > 0.01 ? 1 : 0;
        result.wake5cm += d > 0.05 ? 1 : 0;
    }
    for (int i = 0; i < 150; ++i) {
        heap.Step(); // asleep again before the sweep
    }

    // Each bead held at rest woken on its own, the rest of the heap still held: whether it was
    // held up where it rests, whatever the others do once they move too.
    if (settings.restPerBody) {
        result.alone1cm = 0;
        for (Rigidbody* b : heap.beads) {
            if (!b->IsSleeping()) {
                continue;
            }
            const glm::vec3 p = b->transform().Position();
            b->WakeUp();
            for (int i = 0; i < 10; ++i) {
                heap.Step();
            }
            result.alone1cm += glm::distance(p, b->transform().Position()) > 0.01f ? 1 : 0;
        }
    }

    // The tube's mouth (a kinematic trigger 1 x 0.6 x 1 at floor level) sweeps through the heap
    // at 5 units/s for 2 s, waking what it touches, as while the player drags without sucking.
    GameObject& mouth = heap.scene.CreateGameObject("Mouth");
    mouth.transform().SetPosition({-6.0f, 0.3f, -2.5f});
    mouth.AddComponent<Rigidbody>().SetIsKinematic(true);
    auto& trigger = mouth.AddComponent<BoxCollider>();
    trigger.SetSize({1.0f, 0.6f, 1.0f});
    trigger.SetIsTrigger(true);
    std::vector<double> sweep;
    for (int i = 0; i < 100; ++i) {
        mouth.transform().Translate({5.0f * static_cast<float>(kStep), 0.0f, 0.0f});
        sweep.push_back(heap.Step());
    }
    result.sweepMs = Median(sweep);
    return result;
}

SettledResult RunSettled(const PhysicsWorld::Settings& settings, const std::string& model, int side) {
    Heap heap(settings, model, side, false);
    const int steps = static_cast<int>(kMaxSeconds / kStep);
    for (int step = 0; step < steps && heap.Asleep() < heap.beads.size(); ++step) {
        heap.Step();
    }
    SettledResult result;
    std::vector<double> ms;
    for (int i = 0; i < 100; ++i) {
        ms.push_back(heap.Step());
    }
    result.medianMs = Median(ms);
    result.worstMs = Max(ms);
    result.asleep = static_cast<double>(heap.Asleep()) / static_cast<double>(heap.beads.size());
    return result;
}

// The same heap under the same solver with nothing ever at rest (no rest per body, no sleeping):
// how many beads move more than 1 cm (and 5 cm) in three windows of 2 s after the drop, the last
// the wake test's window. What the solver's heap does by itself, against which the woken heap is
// read: a rest rule cannot make a woken heap hold stiller than the heap that never rested.
struct UnrestedResult {
    int over1cm[3] = {0, 0, 0};
    int over5cm[3] = {0, 0, 0};
};

UnrestedResult RunUnrested(PhysicsWorld::Settings settings, const std::string& model) {
    settings.restPerBody = false;
    settings.linearSleepThreshold = 0.0f;
    settings.angularSleepThreshold = 0.0f;
    Heap heap(settings, model, 10, false);
    UnrestedResult result;
    // The windows' first steps: 4 s, 10 s and kMaxSeconds after the drop; each lasts 2 s.
    constexpr int kWindowSteps = 100;
    const int starts[3] = {200, 500, static_cast<int>(kMaxSeconds / kStep + 0.5)};
    std::vector<glm::vec3> from;
    for (int step = 0; step <= starts[2] + kWindowSteps; ++step) {
        for (int w = 0; w < 3; ++w) {
            if (step == starts[w]) {
                from.clear();
                for (const Rigidbody* b : heap.beads) {
                    from.push_back(b->transform().Position());
                }
            } else if (step == starts[w] + kWindowSteps) {
                for (size_t i = 0; i < heap.beads.size(); ++i) {
                    const float d = glm::distance(from[i], heap.beads[i]->transform().Position());
                    result.over1cm[w] += d > 0.01f ? 1 : 0;
                    result.over5cm[w] += d > 0.05f ? 1 : 0;
                }
            }
        }
        heap.Step();
    }
    return result;
}

const char* Mark(bool ok) {
    return ok ? "ok" : "MISSED";
}

enum class Kind {
    Tuned,
    BulletDefaults,
    // The tuned solver with friction anchors and no rest per body: Bullet's own rule puts a
    // touching group to sleep once all of it is nearly still.
    Anchored,
    // The tuned solver with friction anchors and rest per body only in balance
    // (restBalanceTolerance 1 cm).
    Balanced,
};

PhysicsWorld::Settings SettingsFor(Kind kind) {
    if (kind == Kind::BulletDefaults) {
        return PhysicsWorld::BulletDefaults();
    }
    PhysicsWorld::Settings s = PhysicsWorld::Tuned();
    if (kind == Kind::Anchored) {
        s.restPerBody = false;
        s.frictionAnchors = true;
        s.linearSleepThreshold = 0.1f;
        s.angularSleepThreshold = 0.2f;
    }
    if (kind == Kind::Balanced) {
        s.frictionAnchors = true;
        s.restBalanceTolerance = 0.01f;
    }
    ApplyTried(s);
    return s;
}

void BM_BeadHeap(benchmark::State& state, Kind kind, const std::string& model) {
    engine::Debug::SetQuiet(true);
    const bool tuned = kind == Kind::Tuned;
    const PhysicsWorld::Settings settings = SettingsFor(kind);
    HeapResult r;
    SettledResult s600;
    SettledResult s2400;
    UnrestedResult unrested;
    for (auto _ : state) {
        r = RunHeap(settings, model, kind == Kind::BulletDefaults);
        if (tuned) {
            s600 = RunSettled(settings, model, 10);
            s2400 = RunSettled(settings, model, 20);
            unrested = RunUnrested(settings, model);
        }
        state.SetIterationTime(r.movingMs / 1000.0);
    }
    state.counters["moving_ms"] = r.movingMs;
    state.counters["worst_ms"] = r.worstMs;
    state.counters["rest_ms"] = r.restMs;
    state.counters["sleep95_s"] = r.sleep95;
    state.counters["through"] = r.through;
    state.counters["escaped"] = r.escaped;
    state.counters["sink_mm"] = r.sinkMm;
    state.counters["wake_mm"] = r.wakeMm;
    state.counters["wake_1cm"] = r.wake1cm;
    state.counters["wake_5cm"] = r.wake5cm;
    state.counters["creep_1cm"] = r.creep1cm;
    if (r.alone1cm >= 0) {
        state.counters["alone_1cm"] = r.alone1cm;
    }
    state.counters["sweep_ms"] = r.sweepMs;
    if (tuned) {
        state.counters["settled600_ms"] = s600.medianMs;
        state.counters["settled2400_ms"] = s2400.medianMs;
        state.counters["settled2400_worst_ms"] = s2400.worstMs;
        state.counters["unrested_1cm"] = unrested.over1cm[2];
        state.counters["unrested_5cm"] = unrested.over5cm[2];
    }
    state.SetLabel(r.mesh);

    std::printf("%-14s moving %.2f ms (<= 1.5 %s), worst %.2f ms (<= 3 %s), rest %.3f ms (<= 0.2 %s), "
                "95%% asleep %.2f s (<= 4 %s), through floor %d (0 %s), escaped %d (0 %s), "
                "sink %.1f mm (<= 5 %s), wake move %.1f mm (<= 10 %s), %d over 1 cm (0 %s), %d over 5 cm "
                "(0 %s), creeping before %d, alone over 1 cm %d",
                model.c_str(), r.movingMs, Mark(r.movingMs <= 1.5), r.worstMs, Mark(r.worstMs <= 3.0),
                r.restMs, Mark(r.restMs <= 0.2), r.sleep95, Mark(r.sleep95 <= 4.0), r.through,
                Mark(r.through == 0), r.escaped, Mark(r.escaped == 0), r.sinkMm, Mark(r.sinkMm <= 5.0),
                r.wakeMm, Mark(r.wakeMm <= 10.0), r.wake1cm, Mark(r.wake1cm == 0), r.wake5cm,
                Mark(r.wake5cm == 0), r.creep1cm, r.alone1cm);
    if (tuned) {
        std::printf(", settled 600 %.3f ms (worst %.2f), settled 2400 %.3f ms (<= 0.1 %s), worst %.2f ms "
                    "(<= 8 %s)",
                    s600.medianMs, s600.worstMs, s2400.medianMs, Mark(s2400.medianMs <= 0.1), s2400.worstMs,
                    Mark(s2400.worstMs <= 8.0));
        std::printf(
            ", never at rest: over 1 cm / 5 cm in 4-6 s %d / %d, in 10-12 s %d / %d, in 20-22 s %d / %d",
            unrested.over1cm[0], unrested.over5cm[0], unrested.over1cm[1], unrested.over5cm[1],
            unrested.over1cm[2], unrested.over5cm[2]);
    }
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace

#define BEAD_HEAP(name, kind, model)                                                                         \
    BENCHMARK_CAPTURE(BM_BeadHeap, name, Kind::kind, std::string(model))                                     \
        ->Iterations(1)                                                                                      \
        ->UseManualTime()                                                                                    \
        ->Unit(benchmark::kMillisecond)

BEAD_HEAP(bullet_defaults_ball, BulletDefaults, "BeadsBall");
BEAD_HEAP(anchored_ball, Anchored, "BeadsBall");
BEAD_HEAP(anchored_star, Anchored, "BeadsStar");
BEAD_HEAP(balanced_ball, Balanced, "BeadsBall");
BEAD_HEAP(balanced_heart, Balanced, "BeadsHeart");
BEAD_HEAP(balanced_star, Balanced, "BeadsStar");
BEAD_HEAP(ball, Tuned, "BeadsBall");
BEAD_HEAP(heart, Tuned, "BeadsHeart");
BEAD_HEAP(diamondg, Tuned, "BeadsDiamondG");
BEAD_HEAP(dice, Tuned, "BeadsDice");
BEAD_HEAP(diamondb, Tuned, "BeadsDiamondB");
BEAD_HEAP(capsule, Tuned, "BeadsCapsule");
BEAD_HEAP(diamondr, Tuned, "BeadsDiamondR");
BEAD_HEAP(star, Tuned, "BeadsStar");
BEAD_HEAP(donut, Tuned, "BeadsDonut");

int main(int argc, char** argv) {
    // --set name=value is ours; everything else goes to the benchmark library.
    std::vector<char*> rest{argv[0]};
    std::string tried;
    for (int i = 1; i < argc; ++i) {
        const bool split = std::strcmp(argv[i], "--set") == 0 && i + 1 < argc;
        const bool joined = std::strncmp(argv[i], "--set=", 6) == 0;
        if (!split && !joined) {
            rest.push_back(argv[i]);
            continue;
        }
        const std::string assignment = split ? argv[++i] : argv[i] + 6;
        if (!Try(assignment)) {
            std::fprintf(stderr, "--set %s: not name=number for a setting; the settings are",
                         assignment.c_str());
            for (const Knob& knob : kKnobs) {
                std::fprintf(stderr, " %s", knob.name);
            }
            std::fprintf(stderr,
                         ", and bead. or floor. before friction, rollingFriction, spinningFriction\n");
            return 2;
        }
        tried += " " + assignment;
    }
    if (!tried.empty()) {
        std::printf("settings tried on every row but Bullet's defaults:%s\n", tried.c_str());
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    if (benchmark::ReportUnrecognizedArguments(count, rest.data())) {
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
