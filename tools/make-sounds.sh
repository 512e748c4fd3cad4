#!/usr/bin/env bash
# Writes every sound file of the game into content/sounds/: the numbered effects, the toilet,
# door, safe, key, rat, pigeon and footstep sounds, the characters' voices and the music loops.
#
#   tools/make-sounds.sh            writes the files into content/sounds/
#   tools/make-sounds.sh DIR        writes them into DIR
#   tools/make-sounds.sh --check    exits 1, naming the file, when content/sounds/ differs
#
# Needs sox and espeak-ng (Debian: apt-get install sox espeak-ng); the game itself only reads
# the files. Every run writes the same bytes: sox runs with repeatable random numbers (-R, which
# also fixes the Ogg stream's serial number) and without dither (-D), and espeak-ng is
# deterministic (other versions of the tools may write other bytes).
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
shipped="$here/../content/sounds"

if [[ ${1:-} == --check ]]; then
  fresh=$(mktemp -d)
  trap 'rm -rf "$fresh"' EXIT
  "$0" "$fresh"
  status=0
  for file in "$fresh"/*; do
    name=$(basename "$file")
    if ! cmp -s "$file" "$shipped/$name"; then
      echo "content/sounds/$name differs from what tools/make-sounds.sh makes" >&2
      status=1
    fi
  done
  for file in "$shipped"/*; do
    name=$(basename "$file")
    if [[ ! -e $fresh/$name ]]; then
      echo "content/sounds/$name is not made by tools/make-sounds.sh" >&2
      status=1
    fi
  done
  exit $status
fi

out=${1:-$shipped}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

readonly rate=48000
# Working files: mono 32-bit float, so nothing clips or rounds before the end.
readonly float=(-r "$rate" -c 1 -b 32 -e floating-point)

sx() { sox -R -D -V1 "$@"; }

# gen NAME SECONDS SYNTH... [EFFECTS...]: a synthesised working sound.
gen() {
  local name=$1 seconds=$2
  shift 2
  sx -n "${float[@]}" "$work/$name.wav" synth "$seconds" "$@"
}

# mix NAME PART:VOLUME[:DELAY]...: the parts layered, each started DELAY seconds in.
mix() {
  local name=$1 part file volume delay n=0
  shift
  local inputs=()
  for part in "$@"; do
    IFS=: read -r file volume delay <<<"$part"
    n=$((n + 1))
    sx "$work/$file.wav" "$work/$name.part$n.wav" pad "${delay:-0}"
    inputs+=(-v "$volume" "$work/$name.part$n.wav")
  done
  sx -m "${inputs[@]}" "${float[@]}" "$work/$name.wav"
}

# join NAME PART...: the parts one after another.
join() {
  local name=$1 part
  shift
  local inputs=()
  for part in "$@"; do inputs+=("$work/$part.wav"); done
  sx "${inputs[@]}" "$work/$name.wav"
}

# finish NAME PEAK_DB [EFFECTS...]: the working sound as a 48 kHz mono Ogg Vorbis file whose
# loudest sample sits at the given level.
finish() {
  local name=$1 peak=$2
  shift 2
  sx "$work/$name.wav" "$work/$name.final.wav" "$@" gain -n "$peak"
  sx "$work/$name.final.wav" -C 5 "$out/$name.ogg"
}

# ---- interface and skillcheck sounds: short, interface quieter than the game ---------------

# Two quick rising beeps: a skillcheck is coming.
gen warn_a 0.11 square 988 lowpass 4000 fade q 0.004 0.11 0.04
gen warn_b 0.16 square 1319 lowpass 4000 fade q 0.004 0.16 0.08
mix sfx_00_warning warn_a:1 warn_b:1:0.13
finish sfx_00_warning -4

# A soft rising bloop.
gen sfx_01_use 0.16 sine 420:900 fade q 0.005 0.16 0.1
finish sfx_01_use -4

# A buzzer, twice: the object is locked, the code is wrong.
gen buzz 0.13 square 150 square 157 remix - lowpass 2500 fade q 0.005 0.13 0.02
join sfx_02_refuse buzz buzz
finish sfx_02_refuse -3 pad 0 0.02

# A slide whistle falling, over a low rumble: things are going badly.
gen whistle_down 0.7 sine 1100/300 tremolo 9 40 fade q 0.01 0.7 0.25
gen rumble 0.7 brownnoise lowpass 180 fade q 0.08 0.7 0.3
mix sfx_03_defeat_begins whistle_down:0.8 rumble:1.4
finish sfx_03_defeat_begins -3

# The sad trombone: three falling notes and a long wobbling fourth.
trombone() {
  gen "$1" "$2" sawtooth "$3" sawtooth "$(awk "BEGIN{print $3 * 1.006}")" remix - \
    lowpass 1300 tremolo 5.5 "$4" fade q 0.03 "$2" 0.12
}
trombone wah_1 0.34 392 10
trombone wah_2 0.34 370 10
trombone wah_3 0.34 349 10
trombone wah_4 1.0 330 45
join sfx_04_level_lost wah_1 wah_2 wah_3 wah_4
finish sfx_04_level_lost -3

# A bright fanfare: a rising arpeggio and a held chord.
note() { gen "$1" "$2" square "$3" lowpass 5000 fade q 0.004 "$2" "$4"; }
note fan_c 0.13 523.25 0.05
note fan_e 0.13 659.25 0.05
note fan_g 0.13 783.99 0.05
gen fan_chord 0.8 square 1046.5 square 1318.5 square 1568 remix - lowpass 5000 \
  tremolo 6 20 fade q 0.005 0.8 0.5
join sfx_05_level_complete fan_c fan_e fan_g fan_chord
finish sfx_05_level_complete -3

# A clear two-tone ding: well timed.
gen ding_low 0.3 sine 1318.5 fade q 0.002 0.3 0.28
gen ding_high 0.3 sine 2637 fade q 0.002 0.3 0.2
mix sfx_06_skill_hit ding_low:1 ding_high:0.5
finish sfx_06_skill_hit -4

# Four comic misses, one at random: a bonk, a boing, a squelch and a honk.
gen bonk 0.22 sine 320/90 fade q 0.002 0.22 0.2
gen bonk_click 0.02 pinknoise lowpass 2000 fade q 0.001 0.02 0.018
mix sfx_07_skill_miss_1 bonk:1 bonk_click:0.6
finish sfx_07_skill_miss_1 -4

gen sfx_08_skill_miss_2 0.4 sine 180:420 tremolo 18 70 fade q 0.003 0.4 0.3
finish sfx_08_skill_miss_2 -4

gen squelch 0.3 pinknoise bandpass 700 2q tremolo 24 80 fade q 0.01 0.3 0.15
gen squelch_tone 0.3 sine 260/110 fade q 0.01 0.3 0.2
mix sfx_09_skill_miss_3 squelch:1 squelch_tone:0.7
finish sfx_09_skill_miss_3 -4

gen sfx_10_skill_miss_4 0.3 sawtooth 233 sawtooth 220 remix - lowpass 1500 fade q 0.01 0.3 0.12
finish sfx_10_skill_miss_4 -4

# A light tick as the pointer comes over a button, a round pop when it is pressed.
gen sfx_11_button_enter 0.045 sine 1760 fade q 0.002 0.045 0.04
finish sfx_11_button_enter -14

gen press_pop 0.09 sine 700:1100 fade q 0.002 0.09 0.08
gen press_click 0.012 whitenoise highpass 2000 fade q 0.001 0.012 0.01
mix sfx_12_button_press press_pop:1 press_click:0.4
finish sfx_12_button_press -9

# A whoosh of noise swept up and back down: the screen changes.
gen sfx_13_transition 0.45 pinknoise sinc 300-2500 tremolo 2.2 90 fade h 0.15 0.45 0.25
finish sfx_13_transition -9

# ---- the level's things ------------------------------------------------------------------

# A door creaking open: a slow, uneven train of rasps through a wooden resonance.
gen creak_a 0.35 square 38:55 bandpass 1100 3q fade q 0.02 0.35 0.1
gen creak_b 0.4 square 52:34 bandpass 900 3q fade q 0.02 0.4 0.15
join door_creak creak_a creak_b
finish door_creak -4 highpass 150

# The flush: a lever clunk, a rising gush of water that drains away in a gurgle.
gen lever 0.06 sine 180/60 fade q 0.001 0.06 0.05
gen lever_click 0.015 whitenoise bandpass 2500 1q fade q 0.001 0.015 0.012
mix lever_clunk lever:1 lever_click:0.7
gen gush 1.25 pinknoise sinc 200-3000 fade h 0.25 1.25 0.7
gen gurgle 0.9 sine 500/170 tremolo 13 90 fade q 0.1 0.9 0.5
mix flush lever_clunk:1 gush:1:0.08 gurgle:0.5:0.5
finish flush -3

# What the toilet bar plays while it fills, one after another: a comic rumble and squelch that
# ends in a plop into the water.
plop() {
  local name=$1 seconds=$2 rumble_hz=$3 plop_at=$4 plop_hz=$5
  gen "$name.rumble" "$seconds" sine "$rumble_hz" sine "$(awk "BEGIN{print $rumble_hz * 1.5}")" \
    remix - tremolo 11 80 lowpass 400 fade h 0.1 "$seconds" 0.3
  gen "$name.squelch" 0.25 pinknoise bandpass 500 2q tremolo 30 90 fade q 0.03 0.25 0.12
  gen "$name.bloop" 0.12 sine "$plop_hz:$(awk "BEGIN{print $plop_hz * 3}")" fade q 0.003 0.12 0.09
  gen "$name.splash" 0.12 whitenoise bandpass 3000 1q fade q 0.002 0.12 0.1
  mix "$name" "$name.rumble:0.8" "$name.squelch:0.6:0.15" "$name.bloop:1:$plop_at" \
    "$name.splash:0.25:$(awk "BEGIN{print $plop_at + 0.05}")"
  finish "$name" -4
}
plop plop_1 0.7 70 0.5 220
plop plop_2 0.9 58 0.7 180

# The bonus: a pop and a rising sparkle.
gen pop 0.05 sine 900:300 fade q 0.001 0.05 0.04
gen sparkle_1 0.1 sine 1568 fade q 0.002 0.1 0.08
gen sparkle_2 0.1 sine 2093 fade q 0.002 0.1 0.08
gen sparkle_3 0.16 sine 2637 fade q 0.002 0.16 0.14
mix bonus_pop pop:1 sparkle_1:0.5:0.04 sparkle_2:0.5:0.1 sparkle_3:0.5:0.16
finish bonus_pop -3

# The safe: two dial clicks, a clunk and a bright chime as it opens, a jingle for the key.
click() {
  gen "$1.tick" 0.03 whitenoise bandpass "$2" 2q fade q 0.0005 0.03 0.028
  gen "$1.body" 0.03 sine "$3" fade q 0.0005 0.03 0.028
  mix "$1" "$1.tick:1" "$1.body:0.5"
  finish "$1" -6
}
click safe_click_1 3500 1200
click safe_click_2 2800 950

gen bolt 0.12 sine 140/50 fade q 0.002 0.12 0.1
gen bolt_click 0.03 whitenoise bandpass 1800 1q fade q 0.001 0.03 0.025
gen hinge 0.3 square 45:70 bandpass 1400 3q fade q 0.03 0.3 0.1
gen chime 0.5 sine 1568 sine 2349 remix - fade q 0.003 0.5 0.45
mix safe_open bolt:1 bolt_click:0.6 hinge:0.5:0.12 chime:0.6:0.3
finish safe_open -3

gen jingle_1 0.12 sine 2093 sine 3136 remix - fade q 0.001 0.12 0.1
gen jingle_2 0.22 sine 2637 sine 3951 remix - fade q 0.001 0.22 0.2
mix key_pickup jingle_1:1 jingle_2:1:0.08
finish key_pickup -4

# Rats: two squeaks and a scurry of little claws.
gen squeak_a 0.09 sine 2600:3400 fade q 0.005 0.09 0.04
gen squeak_b 0.13 sine 3300:2500 fade q 0.005 0.13 0.05
join rat_squeak_1 squeak_a squeak_b
finish rat_squeak_1 -6
gen squeak_c 0.07 sine 3000:3800 fade q 0.004 0.07 0.03
join rat_squeak_2 squeak_c squeak_c squeak_c
finish rat_squeak_2 -6
gen rat_scurry 0.6 whitenoise highpass 3000 tremolo 27 100 fade q 0.05 0.6 0.2
finish rat_scurry -9

# A pigeon taking off: wing claps, then a short rising and falling coo.
pigeon() {
  local name=$1 coo_hz=$2 flaps=$3
  gen "$name.flap" 0.075 pinknoise lowpass 2500 fade q 0.003 0.075 0.06
  local claps=()
  for ((i = 0; i < flaps; i++)); do claps+=("$name.flap"); done
  join "$name.flaps" "${claps[@]}"
  gen "$name.coo_up" 0.16 sine "$coo_hz:$(awk "BEGIN{print $coo_hz * 1.33}")" \
    tremolo 28 30 fade q 0.05 0.16 0
  gen "$name.coo_down" 0.16 sine "$(awk "BEGIN{print $coo_hz * 1.33}"):$coo_hz" \
    tremolo 28 30 fade q 0 0.16 0.1
  join "$name.coo" "$name.coo_up" "$name.coo_down"
  mix "$name" "$name.flaps:0.8" "$name.coo:0.6:0.05"
  finish "$name" -4
}
pigeon pigeon_1 430 4
pigeon pigeon_2 510 3

# Footsteps: a dull thump under a short scuff, kept well below the voices so a walk does not
# tire the ear.
step() {
  local name=$1 seconds=$2 thump_hz=$3 scuff_hz=$4
  gen "$name.thump" "$seconds" sine "$thump_hz/$(awk "BEGIN{print $thump_hz * 0.6}")" \
    fade q 0.003 "$seconds" "$(awk "BEGIN{print $seconds - 0.005}")"
  gen "$name.scuff" "$seconds" pinknoise lowpass "$scuff_hz" fade q 0.002 "$seconds" 0.08
  mix "$name" "$name.thump:1" "$name.scuff:0.6"
  finish "$name" -14
}
step step_1 0.11 95 700
step step_2 0.10 82 900
step step_3 0.12 105 600

# ---- voices ------------------------------------------------------------------------------

# Each character speaks with a voice of their own: espeak-ng's voice and variant, pitch (0-99)
# and words a minute. Measured on the same test lines, the five stand apart in pitch and pace in
# both languages: the caretaker speaks at about 75 Hz, the neighbour 90, the player 110, the
# grandmother 240 and the kid 335; from the slowest to the quickest, caretaker, grandmother,
# neighbour, player, kid. The office's four fill the gap between the men and the grandmother and
# sit between her and the kid: the boss about 137 Hz, the colleague 169, the receptionist 212 and
# the colleague on the phone 302; the boss speaks nearly as slowly as the caretaker, the
# colleague at the neighbour's pace, the receptionist and the colleague on the phone about as fast
# as the player. The station's four sit in the gaps too: the barista at about 100 Hz, near the
# player's pitch at little more than half his pace; the conductor 145 and measured; the traveller
# 170 and quick; the cleaner 200, a woman's voice lower and brisker than the grandmother's. A deep
# or slow voice averages lower through the voice chain below; these variants keep every line well
# over the music's average.
declare -A voice_variant voice_pitch voice_speed
# The player: a young man in a hurry.
voice_variant[player]=m3 voice_pitch[player]=58 voice_speed[player]=265
# The grandmother: an old woman with a high, trembling voice, slower.
voice_variant[granny]=grandma voice_pitch[granny]=78 voice_speed[granny]=190
# The neighbour: a grumpy middle-aged man, low and curt.
voice_variant[neighbour]=gustave voice_pitch[neighbour]=15 voice_speed[neighbour]=215
# The caretaker: the deepest voice of all, in no hurry.
voice_variant[caretaker]=iven voice_pitch[caretaker]=0 voice_speed[caretaker]=135
# The kid: a small boy, high and quick, quicker even than his brother.
voice_variant[kid]=f5 voice_pitch[kid]=99 voice_speed[kid]=340
# The receptionist: a bright, brisk woman who has said the same thing all morning.
voice_variant[receptionist]=f2 voice_pitch[receptionist]=58 voice_speed[receptionist]=265
# A colleague with his coffee: an easy-going young man's tenor, unhurried.
voice_variant[colleague]=m2 voice_pitch[colleague]=95 voice_speed[colleague]=225
# The colleague on the phone: a high, chatty woman's voice, talking on without a breath.
voice_variant[phone]=linda voice_pitch[phone]=74 voice_speed[phone]=285
# The boss: a full, measured voice, every word weighed and slow.
voice_variant[boss]=Mr voice_pitch[boss]=79 voice_speed[boss]=150
# The traveller: an excited tourist, high and chattering away.
voice_variant[traveller]=m7 voice_pitch[traveller]=99 voice_speed[traveller]=300
# The cleaner: a sturdy woman, firm and brisk, lower than the grandmother.
voice_variant[cleaner]=Andrea voice_pitch[cleaner]=30 voice_speed[cleaner]=220
# The conductor: an official voice, clipped and unhurried.
voice_variant[conductor]=klatt4 voice_pitch[conductor]=85 voice_speed[conductor]=170
# The barista: low, relaxed, in no rush at all.
voice_variant[barista]=Michael voice_pitch[barista]=40 voice_speed[barista]=150
declare -A voice_language=([en]=en-us [ru]=ru)

# voice NAME CHARACTER LANGUAGE TEXT: the line spoken, without the synthesiser's silence at
# either end. The synthesiser's voice is all sharp pulses (its peaks stand 18 dB over its
# average); compressing it and rounding the pulses off with a little overdrive brings the
# average up by 5 dB at the same peak, so the line stays clear over the music and the
# footsteps. A lift at 2.5 kHz helps the words through.
voice() {
  local name=$1 who=$2 language=$3 text=$4
  espeak-ng -v "${voice_language[$language]}+${voice_variant[$who]}" -p "${voice_pitch[$who]}" \
    -s "${voice_speed[$who]}" -w "$work/$name.spoken.wav" "$text"
  sx "$work/$name.spoken.wav" "${float[@]}" "$work/$name.wav" \
    silence 1 0.01 0.3% reverse silence 1 0.01 0.3% reverse \
    highpass 90 equalizer 2500 1q 3 compand 0.003,0.1 6:-60,-60,-40,-20,-20,-9,0,-4 0 -60 0.003 \
    gain -n 0 overdrive 4 0 pad 0.02 0.03
  finish "$name" -3
}

# The sandbox's talk by the sofa. English lines keep the plain names; Russian ones end in _ru.
# The text is punctuated as it is spoken: an exclamation mark pauses longer than a comma. The
# talk must fit the player's walk through the room: the first two lines together under 3.4 s.
voice voice_player_1 player en "Hi Granny, can't stop, nature is calling!"
voice voice_granny_1 granny en "In my day we held it till spring!"
voice voice_player_2 player en "Well, spring came early for me!"
voice voice_player_1_ru player ru "Привет, бабуля, не могу стоять, мне очень надо!"
voice voice_granny_1_ru granny ru "В мои годы терпели до самой весны!"
voice voice_player_2_ru player ru "Значит, весна у меня уже пришла!"

# Level 1, the flat: waking up, Granny through the bathroom door, the neighbour and his paper,
# the kid's potty, and the player's own thoughts at the fridge note and the locked WC.
voice voice_l1_wake player en "Oh no. Oh no no no. Toilet. Now!"
voice voice_l1_wake_ru player ru "Ой-ой-ой. Срочно в туалет!"
voice voice_l1_granny_1 player en "Granny! Are you in there?"
voice voice_l1_granny_2 granny en "I'm setting my curls, dear."
voice voice_l1_granny_3 player en "How long is that?"
voice voice_l1_granny_4 granny en "Half a minute. Ask the neighbour upstairs!"
voice voice_l1_granny_1_ru player ru "Бабуля! Ты там надолго?"
voice voice_l1_granny_2_ru granny ru "Я кудри накручиваю, внучек."
voice voice_l1_granny_3_ru player ru "И сколько это будет?"
voice voice_l1_granny_4_ru granny ru "Полминутки. Спроси соседа сверху!"
voice voice_l1_neighbour_1 player en "Neighbour! May I use your loo?"
voice voice_l1_neighbour_2 neighbour en "My paper first! It's in my letterbox downstairs!"
voice voice_l1_neighbour_1_ru player ru "Сосед! Можно к вам в туалет?"
voice voice_l1_neighbour_2_ru neighbour ru "Сначала газету! Она в ящике внизу!"
voice voice_l1_neighbour_3 player en "Your paper, sir!"
voice voice_l1_neighbour_4 neighbour en "Splendid! Loo's at the back, don't be long!"
voice voice_l1_neighbour_3_ru player ru "Вот ваша газета, сосед!"
voice voice_l1_neighbour_4_ru neighbour ru "Чудно, туалет в конце, только недолго!"
voice voice_l1_kid_1 kid en "Hey! That's MY potty!"
voice voice_l1_kid_2 player en "Sorry, kid. Emergency!"
voice voice_l1_kid_1_ru kid ru "Эй! Это МОЙ горшок!"
voice voice_l1_kid_2_ru player ru "Прости, малыш. ЧП!"
voice voice_l1_note player en "Four-oh-five. The cellar safe, I bet."
voice voice_l1_note_ru player ru "Четыре-ноль-пять. Сейф в подвале!"
voice voice_l1_locked player en "Locked! The key must be in that safe!"
voice voice_l1_locked_ru player ru "Заперто, ключ, наверно, в сейфе!"

# Level 2, the office: arriving, the receptionist, the colleague on the phone (the cups' hint),
# the boss in the meeting room, the sticky note, the boss's locked door and the roof.
voice voice_l2_start player en "That coffee was a mistake. Toilet!"
voice voice_l2_reception_1 player en "Where's the loo? Quick!"
voice voice_l2_reception_2 receptionist en "Past the desks. Mind the queue!"
voice voice_l2_reception_3 player en "Is there any other one?"
voice voice_l2_reception_4 receptionist en "The boss's. Upstairs. Locked."
voice voice_l2_phone_1 phone en "No, Mum, his mug always goes first."
voice voice_l2_phone_2 player en "Whose mug, sorry?"
voice voice_l2_phone_3 phone en "The boss's! Then the two on the sticky note."
voice voice_l2_phone_4 player en "Boss's mug first. Noted!"
voice voice_l2_boss_1 boss en "Coffee ready? My mug first, then the rest."
voice voice_l2_boss_2 player en "On it, boss!"
voice voice_l2_boss_3 boss en "And stay out of my private loo!"
voice voice_l2_note player en "Boss's mug, then these two in this order."
voice voice_l2_locked player en "Locked. Something about his coffee..."
voice voice_l2_roof player en "A portable loo on the roof. Why not!"
voice voice_l2_start_ru player ru "Зря я пил этот кофе. В туалет!"
voice voice_l2_reception_1_ru player ru "Где туалет? Срочно!"
voice voice_l2_reception_2_ru receptionist ru "За столами. Там очередь!"
voice voice_l2_reception_3_ru player ru "А другой туалет есть?"
voice voice_l2_reception_4_ru receptionist ru "У шефа. Наверху. Заперт."
voice voice_l2_phone_1_ru phone ru "Нет, мама, его кружка всегда первая."
voice voice_l2_phone_2_ru player ru "Простите, а чья кружка?"
voice voice_l2_phone_3_ru phone ru "Шефа! Потом две, как на стикере."
voice voice_l2_phone_4_ru player ru "Сначала кружка шефа. Понял!"
voice voice_l2_boss_1_ru boss ru "Кофе готов? Моя кружка первая, потом остальные!"
voice voice_l2_boss_2_ru player ru "Бегу, шеф, уже бегу!"
voice voice_l2_boss_3_ru boss ru "И не суйся в мой туалет!"
voice voice_l2_note_ru player ru "Кружка шефа, а потом эти две по порядку."
voice voice_l2_locked_ru player ru "Заперто. Дело в его кофе..."
voice voice_l2_roof_ru player ru "Биотуалет на крыше. А почему нет!"
# Level 3, the station: the traveller's hint, the ticket, the barista and her coffee, the cleaner,
# the conductor and his train, and the player's own thoughts at the locked doors.
voice voice_l3_ticket player en "Toilet code: 405. Best ticket ever."
voice voice_l3_ticket_ru player ru "Код туалета: 405. Лучший билет!"
voice voice_l3_traveller_1 traveller en "The toilets want a code. It's on the ticket!"
voice voice_l3_traveller_1_ru traveller ru "В туалет нужен код. Он на билете!"
voice voice_l3_traveller_2 player en "The ticket machine. Thanks!"
voice voice_l3_traveller_2_ru player ru "Билетный автомат. Спасибо!"
voice voice_l3_barista_1 barista en "Coffee? Our loo is for customers!"
voice voice_l3_barista_1_ru barista ru "Кофе? Туалет только для гостей!"
voice voice_l3_barista_2 player en "One coffee. Quickly, please!"
voice voice_l3_barista_2_ru player ru "Один кофе. Побыстрее!"
voice voice_l3_barista_3 barista en "Enjoy! Loo's the door on the right."
voice voice_l3_barista_3_ru barista ru "Приятного! Туалет справа."
voice voice_l3_customers player en "Customers only. I need a coffee."
voice voice_l3_customers_ru player ru "Только для гостей. Нужен кофе."
voice voice_l3_cleaner_1 cleaner en "I've just mopped that loo!"
voice voice_l3_cleaner_1_ru cleaner ru "Я только что там помыла!"
voice voice_l3_cleaner_2 player en "I will tiptoe, I promise!"
voice voice_l3_cleaner_2_ru player ru "Я тихонечко, честно!"
voice voice_l3_staff player en "Staff only. The conductor has a key!"
voice voice_l3_staff_ru player ru "Для персонала. Ключ у проводника!"
voice voice_l3_conductor_1 conductor en "Train leaves in a minute! All aboard!"
voice voice_l3_conductor_1_ru conductor ru "Поезд через минуту! По вагонам!"
voice voice_l3_conductor_2 player en "Is there a toilet on board?"
voice voice_l3_conductor_2_ru player ru "А туалет в вагоне есть?"
voice voice_l3_conductor_3 conductor en "At the back. Don't miss the whistle!"
voice voice_l3_conductor_3_ru conductor ru "В конце. Не прозевай свисток!"
voice voice_l3_golden player en "Three keyholes and three keys, of course!"
voice voice_l3_golden_ru player ru "Три скважины и три ключа, ну конечно!"

# ---- music -------------------------------------------------------------------------------

# A small step sequencer. A part is a list of NOTE:STEPS tokens, one step a sixteenth note: a
# note is a name (C4, F#3, Bb4; A4 is 440 Hz), notes joined by + sound together, and "-" is a
# rest. Bars may be set apart with "|". Each note is rendered by an instrument to exactly its
# steps' length, so the parts stay in time and a loop is exactly its bars long.

# The note's distance in semitones from A4.
semitones() {
  local letter=${1:0:1} rest=${1:1} shift=0 base
  case $rest in
    \#*) shift=1 rest=${rest:1} ;;
    b*) shift=-1 rest=${rest:1} ;;
  esac
  case $letter in
    C) base=-9 ;; D) base=-7 ;; E) base=-5 ;; F) base=-4 ;; G) base=-2 ;; A) base=0 ;; B) base=2 ;;
    *) echo "make-sounds: '$1' is not a note" >&2; exit 1 ;;
  esac
  echo $((base + shift + (rest - 4) * 12))
}

# tones WAVE NOTE+NOTE...: sets tone_args to synth's tones for the notes, one tone a channel.
tone_args=()
tones() {
  local wave=$1 note semitone notes
  IFS=+ read -ra notes <<<"$2"
  tone_args=()
  for note in "${notes[@]}"; do
    semitone=$(semitones "$note")
    tone_args+=("$wave" "%$semitone")
  done
}

# Instruments: instrument NOTES SAMPLES OUT. Chords come in as channels, mixed down to one.
instrument_pluck() {
  tones pluck "$1"
  sx -r "$rate" -c $((${#tone_args[@]} / 2)) -n "${float[@]}" "$3" synth "${2}s" "${tone_args[@]}" \
    remix - fade q 0.003 "${2}s" 0.04
}
instrument_square() {
  tones square "$1"
  sx -r "$rate" -c $((${#tone_args[@]} / 2)) -n "${float[@]}" "$3" synth "${2}s" "${tone_args[@]}" \
    remix - lowpass 3000 fade t 0.004 "${2}s" "$(($2 * 7 / 10))s"
}
instrument_bass() {
  tones square "$1"
  sx -n "${float[@]}" "$3" synth "${2}s" "${tone_args[@]}" lowpass 700 lowpass 700 \
    fade t 0.004 "${2}s" "$(($2 * 6 / 10))s"
}
# Drums ignore the note: kick, snare, closed hat, shaker. hit SAMPLES OUT SECONDS SYNTH...: a
# hit of the seconds, then silence up to the samples.
hit() {
  local samples=$1 file=$2 seconds=$3
  shift 3
  sx -n "${float[@]}" "$file" synth "$seconds" "$@" pad 0 "${samples}s" trim 0 "${samples}s"
}
instrument_kick() { hit "$2" "$3" 0.16 sine 150/42 fade q 0.002 0.16 0.15; }
instrument_snare() {
  hit "$2" "$3.noise.wav" 0.14 whitenoise bandpass 1800 0.7q fade q 0.001 0.14 0.13
  hit "$2" "$3.body.wav" 0.08 sine 190/140 fade q 0.001 0.08 0.07
  sx -m -v 1 "$3.noise.wav" -v 0.8 "$3.body.wav" "${float[@]}" "$3"
}
instrument_hat() { hit "$2" "$3" 0.04 whitenoise highpass 7000 fade q 0.001 0.04 0.035; }
instrument_shaker() { hit "$2" "$3" 0.07 whitenoise highpass 4500 fade h 0.025 0.07 0.045; }

# part NAME INSTRUMENT STEP_SAMPLES STEPS TOKENS...: the part rendered, refused unless it lasts
# STEPS steps.
part() {
  local name=$1 instrument=$2 step=$3 steps=$4 token notes count total=0 file
  shift 4
  mkdir -p "$work/notes"
  local files=()
  for token in "$@"; do
    [[ $token == "|" ]] && continue
    notes=${token%%:*} count=${token##*:}
    total=$((total + count))
    if [[ $notes == - ]]; then
      file="$work/notes/rest_$((count * step)).wav"
      [[ -f $file ]] || sx -n "${float[@]}" "$file" trim 0 "$((count * step))s"
    else
      file="$work/notes/${instrument}_${notes//+/_}_$((count * step)).wav"
      [[ -f $file ]] || "instrument_$instrument" "$notes" "$((count * step))" "$file"
    fi
    files+=("$file")
  done
  if ((total != steps)); then
    echo "make-sounds: the part $name lasts $total steps, not $steps" >&2
    exit 1
  fi
  sx "${files[@]}" "$work/$name.wav"
}

# drums NAME INSTRUMENT STEP_SAMPLES PATTERN: a drum part from a pattern of steps, "x" a hit and
# "." nothing, as a part whose hits last up to the next.
drums() {
  local name=$1 instrument=$2 step=$3 pattern=${4//|/} tokens=() i run
  for ((i = 0; i < ${#pattern}; i += run)); do
    run=1
    while ((i + run < ${#pattern})) && [[ ${pattern:i+run:1} == . ]]; do run=$((run + 1)); done
    if [[ ${pattern:i:1} == x ]]; then tokens+=("A4:$run"); else tokens+=("-:$run"); fi
  done
  part "$name" "$instrument" "$step" "${#pattern}" "${tokens[@]}"
}

# loop NAME RMS_DB PART:VOLUME...: the parts mixed into a seamless loop with a little room
# sound, at the given average level. The mix is played twice through the reverb and the second
# time kept, so the echo of the loop's end is already heard at its start.
loop() {
  local name=$1 rms_db=$2
  shift 2
  mix "$name.dry" "$@"
  local samples
  samples=$(soxi -s "$work/$name.dry.wav")
  sx "$work/$name.dry.wav" "$work/$name.dry.wav" "$work/$name.wav" \
    reverb 25 50 40 trim "${samples}s" "${samples}s"
  local rms
  rms=$(sox "$work/$name.wav" -n stats 2>&1 | awk '/RMS lev dB/ {print $4}')
  sx "$work/$name.wav" -C 4 "$out/$name.ogg" gain "$(awk "BEGIN {print $rms_db - ($rms)}")"
}

# The menu: relaxed and bouncy, C major at 100 beats a minute, 12 bars (28.8 s). A plucked
# tune over a bouncing bass, off-beat chords, a soft kick and a shaker.
menu_step=7200
part menu.tune pluck $menu_step 192 \
  E5:4 G5:2 E5:2 C5:4 D5:2 E5:2 \| C5:4 A4:4 -:2 C5:2 E5:4 \| F5:4 A5:2 F5:2 C5:4 -:2 F5:2 \| \
  G5:6 F5:2 E5:4 D5:4 \| E5:2 E5:2 G5:4 C6:4 G5:4 \| A5:4 G5:2 E5:2 C5:4 E5:4 \| \
  D5:4 F5:2 A5:2 F5:4 D5:4 \| B4:4 D5:2 G5:2 -:4 G4:4 \| A4:2 C5:2 F5:4 A5:4 F5:4 \| \
  G5:2 F5:2 E5:2 D5:2 B4:4 D5:4 \| C5:4 E5:4 G5:4 E5:4 \| D5:4 B4:2 G4:2 -:8
# A bar of bass: root, fifth, root, octave, fifth; bounced.
bass_bar() { echo "$1:4 $2:2 $1:2 $3:4 $2:4"; }
# shellcheck disable=SC2046 # each bar prints its tokens, to be split into words
part menu.bass bass $menu_step 192 \
  $(bass_bar C3 G3 C4) $(bass_bar A2 E3 A3) $(bass_bar F2 C3 F3) $(bass_bar G2 D3 G3) \
  $(bass_bar C3 G3 C4) $(bass_bar A2 E3 A3) $(bass_bar D3 A3 D4) $(bass_bar G2 D3 G3) \
  $(bass_bar F2 C3 F3) $(bass_bar G2 D3 G3) $(bass_bar C3 G3 C4) $(bass_bar G2 D3 G3)
# Chords on the off-beats.
chord_bar() { echo "-:2 $1:2 -:2 $1:2 -:2 $1:2 -:2 $1:2"; }
# shellcheck disable=SC2046 # each bar prints its tokens, to be split into words
part menu.chords pluck $menu_step 192 \
  $(chord_bar C4+E4+G4) $(chord_bar C4+E4+A4) $(chord_bar C4+F4+A4) $(chord_bar B3+D4+G4) \
  $(chord_bar C4+E4+G4) $(chord_bar C4+E4+A4) $(chord_bar D4+F4+A4) $(chord_bar B3+D4+G4) \
  $(chord_bar C4+F4+A4) $(chord_bar B3+D4+G4) $(chord_bar C4+E4+G4) $(chord_bar B3+D4+G4)
drums menu.kick kick $menu_step "$(printf 'x.......x.......%.0s' {1..12})"
drums menu.shaker shaker $menu_step "$(printf '..x...x...x...x.%.0s' {1..12})"
loop music_menu -18 menu.tune:0.5 menu.bass:0.35 menu.chords:0.25 menu.kick:0.6 menu.shaker:0.12

# A level: bouncy with some urgency, A minor at 120 beats a minute, 16 bars (32 s). A square
# lead over a driving bass in eighths, kick, snare on two and four, hats on every eighth.
level_step=6000
part level.tune square $level_step 256 \
  A4:2 C5:2 E5:2 A5:2 G5:2 E5:2 C5:2 E5:2 \| F5:3 E5:1 F5:2 A5:2 C6:4 A5:4 \| \
  G5:2 E5:2 C5:2 E5:2 G5:4 E5:2 G5:2 \| B5:4 A5:2 G5:2 D5:4 B4:4 \| \
  A5:2 A5:2 -:2 A5:2 G5:2 E5:2 C5:2 E5:2 \| F5:2 A5:2 C6:2 A5:2 F5:4 C5:4 \| \
  E5:2 G5:2 C6:4 B5:2 G5:2 E5:4 \| G#5:4 B5:4 E5:4 G#4:4 \| \
  C6:4 B5:2 A5:2 E5:4 A5:4 \| A5:2 G5:2 F5:2 E5:2 F5:4 A5:4 \| \
  G5:4 E5:2 G5:2 C6:4 G5:4 \| D6:2 B5:2 G5:2 B5:2 D6:4 B5:4 \| \
  D5:2 F5:2 A5:2 D6:2 C6:2 A5:2 F5:2 A5:2 \| E5:2 A5:2 C6:2 A5:2 E5:4 C5:4 \| \
  B4:2 E5:2 G#5:2 B5:2 E6:4 D6:4 \| B5:2 G#5:2 E5:2 D5:2 B4:4 G#4:4
# A bar of bass in eighths: root, root, octave, root, root, root, octave, fifth.
drive_bar() { echo "$1:2 $1:2 $2:2 $1:2 $1:2 $1:2 $2:2 $3:2"; }
# shellcheck disable=SC2046 # each bar prints its tokens, to be split into words
part level.bass bass $level_step 256 \
  $(drive_bar A2 A3 E3) $(drive_bar F2 F3 C3) $(drive_bar C3 C4 G3) $(drive_bar G2 G3 D3) \
  $(drive_bar A2 A3 E3) $(drive_bar F2 F3 C3) $(drive_bar C3 C4 G3) $(drive_bar E2 E3 B2) \
  $(drive_bar A2 A3 E3) $(drive_bar F2 F3 C3) $(drive_bar C3 C4 G3) $(drive_bar G2 G3 D3) \
  $(drive_bar D3 D4 A3) $(drive_bar A2 A3 E3) $(drive_bar E2 E3 B2) $(drive_bar E2 E3 B2)
drums level.kick kick $level_step "$(printf 'x.....x.x.......%.0s' {1..16})"
drums level.snare snare $level_step "$(printf '....x.......x...%.0s' {1..16})"
drums level.hat hat $level_step "$(printf 'x.x.x.x.x.x.x.x.%.0s' {1..16})"
loop music_level -18 level.tune:0.35 level.bass:0.4 level.kick:0.7 level.snare:0.35 level.hat:0.15
