>P1;first
*** starred title ***
ACDEFGHIKLMN
*
>P1;second
plain title
ACDEFGHIKLMN
*
