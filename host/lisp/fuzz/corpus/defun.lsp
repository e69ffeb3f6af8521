(defun f (a / b) (setq b (list a "x\n" 1.5 -2 (quote (1 . 2)))) (cond ((= a 1) b) (t nil)))
