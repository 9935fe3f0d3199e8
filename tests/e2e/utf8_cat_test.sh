# `cmvtool export --ans --utf8` writes a picture that `cat` shows in a
# terminal as the viewer shows the movie, cell for cell and colour for colour.
source "$E2E_LIB"

cd "$E2E_WORK"
rm -f pic.* cat.txt
# Colours, bright text on a background, box and block glyphs, control glyphs.
printf '\033[1;33;44mHI\033[0m there\r\n\033[31m\333\334\337 \033[42;30mgreen\033[1;35m bright\r\n\372\371\001\002\011\033[0;36m\263\304\305\r\n\033[5;20H\033[1;37;41m block \260\261\262' >pic.ans
"$CMVTOOL" make pic.ans -o pic.cmv || fail "make"
"$CMVTOOL" export --ans --utf8 pic.cmv -o cat.txt || fail "export"

# 26 rows: the newline after the 25th row moves the cursor below it.
printf 'set -g default-terminal tmux-256color\nset -g escape-time 0\n' >cat.conf
e2e_tmux -f cat.conf new-session -d -x 80 -y 26 "cat cat.txt; exec sleep 60"
e2e_wait_for 'block'
# Glyph 0 travels as a figure space, which shows blank; the viewer writes a space.
catted=$(e2e_stable -e | sed -n 2,25p | sed 's/\xe2\x80\x87/ /g')
e2e_stop

e2e_start tmux-256color pic.cmv
e2e_wait_for 'block'
# The viewer's status line covers the top row; the rows below are compared.
shown=$(e2e_stable -e | sed -n 2,25p)
[[ "$shown" == "$catted" ]] || fail "cat shows
$catted
where the viewer shows
$shown"
e2e_quit
echo "PASS"
