# Sourced by the scripts that start an Xvfb of their own.

# Writes to $1 an X authority file with one fresh cookie. An Xvfb started with -auth on it lets
# in only clients that hold the file, so nothing else on the machine that reads the same DISPLAY
# (a stale DISPLAY=:0, say) can draw on the server or click into the game. The entry names no
# display, as the number is known only once Xvfb has picked it.
write_xauthority()
{
    local cookie
    cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
    {
        printf '\377\377\000\000\000\000\000\022MIT-MAGIC-COOKIE-1\000\020'
        printf '%b' "$(sed 's/../\\x&/g' <<<"$cookie")"
    } >"$1"
}
