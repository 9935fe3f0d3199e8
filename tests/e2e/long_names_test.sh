# Names longer than the prompt's row: a 60-character path typed at "g" and
# proposed by Save-as is taken whole, the field scrolling to show its end;
# Tab says why it did not complete.
source "$E2E_LIB"

cd "$E2E_WORK"
folder=a_folder_with_a_rather_long_name_to_type
name=$folder/long_named_arts.ans
((${#name} == 60)) || fail "the test's name is ${#name} characters"
rm -rf "$folder"
mkdir -p "$folder"
printf '\033[2;1HLONGART' >"$name"

e2e_start tmux-256color
e2e_wait_for '^ Frame 1 of 1 '
e2e_keys g
e2e_wait_for 'What is the filename\?'
e2e_keys zzz Tab
e2e_wait_for '^  no match'
e2e_keys C-u a_folder_with Tab
e2e_wait_for "filename\\? $folder/ *\$"
e2e_keys C-u "$name"
e2e_wait_for 'filename\? .*/long_named_arts\.ans *$'
e2e_keys Enter
e2e_wait_for '^LONGART'
e2e_quit
e2e_stop

# Save-as proposes the whole absolute name, however long.
e2e_start tmux-256color --edit "$E2E_WORK/$name"
e2e_wait_for '^LONGART'
e2e_keys X C-s
e2e_wait_for 'filename\? .*/long_named_arts\.cmv *$'
e2e_keys Enter
e2e_wait_for 'saved'
[[ -f "$folder/long_named_arts.cmv" ]] || fail "the long name was not saved"
e2e_keys C-q
[[ "$(e2e_wait_exit)" == 0 ]] || fail "exit status"
echo "PASS"
