# "/" in frame view and while paused, then "n" and "N"; "]" and "[" between
# a description's markers during playback, with the label of the last one
# passed on the progress line.
source "$E2E_LIB"

cat >"$E2E_WORK/marked.txt" <<'DESC'
frame a
|
|
|
|   nothing here
end
frame b
|
|
|
|   $ make all
end
frame c
|
|
|
|   other
end
frame d
|
|
|
|
|
|   make it so
end
cue a 0 99
cue b 100 199
cue c 200 299
cue d 300 399
marker 1s build
marker 3s deploy
DESC

# Frame view on 80 x 25: the picture's row 3 is the pane's row 3.
e2e_start tmux-256color marked.txt
e2e_wait_for '^ Frame 1 of 4 '
e2e_keys /
e2e_wait_for '^Find: '
e2e_keys m a k e Enter
e2e_wait_for '^ Frame 2 of 4 '
[[ "$(e2e_row 3)" == *'$ make all'* ]] || fail "the wrong frame: '$(e2e_row 3)'"
marked=$(e2e_row 3 -e)
e2e_keys n
e2e_wait_for '^ Frame 4 of 4 '
e2e_keys n
e2e_wait_for '^ Frame 4 of 4 +not found: make'
e2e_keys N
e2e_wait_for '^ Frame 2 of 4 '
[[ "$(e2e_row 3 -e)" == "$marked" ]] || fail "N showed the match otherwise than /"
# The match shows in reverse video until the next key.
e2e_keys x
e2e_wait_for '^ Frame 2 of 4  '
[[ "$(e2e_row 3 -e)" != "$marked" ]] || fail "the match still marked after another key"
# A capital asks for case; ESC cancels the question.
e2e_keys / M A K E Enter
e2e_wait_for 'not found: MAKE'
e2e_keys / m Escape
e2e_wait_for '^ Frame 2 of 4  '
e2e_stop

# Playback on 80 x 30: the status line is row 2, the screen rows 3-27, the progress line row 28.
e2e_start tmux-256color marked.txt
e2e_tmux resize-window -x 80 -y 30
e2e_wait_for '^ Frame 1 of 4 '
e2e_keys p
e2e_keys p
e2e_wait_for '^ paused +0\.[0-9]{2} / 4\.01 ' 10
e2e_keys /
e2e_wait_for '^Find: '
e2e_keys m a k e Enter
e2e_wait_for '^ paused +1\.00 / 4\.01  build  '
[[ "$(e2e_row 6)" == *'$ make all'* ]] || fail "/ showed the wrong picture: '$(e2e_row 6)'"
e2e_keys n
e2e_wait_for '^ paused +3\.00 / 4\.01  deploy  '
[[ "$(e2e_row 8)" == *'make it so'* ]] || fail "n showed the wrong picture: '$(e2e_row 8)'"
e2e_keys n
e2e_wait_for '^ paused +3\.00 / 4\.01  not found: make  '
e2e_keys N
e2e_wait_for '^ paused +1\.00 / 4\.01  build  '

# Markers: "]" and "[" while paused, then while playing.
e2e_keys ]
e2e_wait_for '^ paused +3\.00 / 4\.01  deploy  '
e2e_keys ]
e2e_wait_for '^ paused +3\.00 / 4\.01  no next marker  '
e2e_keys [
e2e_wait_for '^ paused +1\.00 / 4\.01  build  '
e2e_keys 0 p ]
deadline=$((SECONDS + 10))
until [[ "$(e2e_capture)" =~ playing\ +(1|2)\.[0-9]{2}\ /\ 4\.01\ \ build ]]; do
    ((SECONDS < deadline)) || fail "] while playing did not go to the marker"
    sleep 0.02
done
e2e_keys Escape
e2e_wait_for '^ Frame 1 of 4 '
e2e_quit
